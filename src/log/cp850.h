#ifndef KOSTBUCH_LOG_CP850_H_
#define KOSTBUCH_LOG_CP850_H_

#include <optional>
#include <string>
#include <string_view>

/// Text of the log (code page 850) to and from UTF-8, for output read by
/// today's programs. Pure functions; control bytes map to U+0000..U+001F
/// and 0x7F to U+007F, as in ASCII.

/// Appends `text`, read as code page 850, to `out` in UTF-8.
void AppendUtf8From850(std::string& out, std::string_view text);

/// `text`, read as code page 850, in UTF-8.
std::string Utf8From850(std::string_view text);

/// `text` in code page 850, or nothing when it is not valid UTF-8 or holds
/// a character that code page 850 lacks.
std::optional<std::string> Cp850FromUtf8(std::string_view text);

/// `text` with each byte that is not part of valid UTF-8 replaced by
/// U+FFFD, so that it can stand in a JSON or HTML document.
std::string ValidUtf8(std::string_view text);

#endif  // KOSTBUCH_LOG_CP850_H_
