#ifndef KOSTBUCH_PLATFORM_CONSOLE_POSIX_H_
#define KOSTBUCH_PLATFORM_CONSOLE_POSIX_H_

#include <string>
#include <string_view>

/// How text in code page 850 is shown on a terminal (POSIX only).

enum class TerminalCharset {
  kUtf8,   // the locale's character set is UTF-8
  kOther,  // any other: bytes go out as they are, but no foreign controls
};

/// The bytes to send to a terminal for `text`. Program text keeps its
/// control bytes (bell, backspace, CR LF); foreign text (from a log) has
/// every control byte replaced by a visible form.
std::string TerminalText(std::string_view text, bool foreign,
                         TerminalCharset charset);

#endif  // KOSTBUCH_PLATFORM_CONSOLE_POSIX_H_
