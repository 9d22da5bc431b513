#ifndef KOSTBUCH_PLATFORM_CONSOLE_POSIX_H_
#define KOSTBUCH_PLATFORM_CONSOLE_POSIX_H_

#include <array>
#include <string>
#include <string_view>

/// How text in code page 850 is shown on a terminal, and how the bytes of a
/// key typed there become a code page 850 key (POSIX only).

class TerminalCharset {
 public:
  /// UTF-8 through the program's own code page table.
  static TerminalCharset Utf8();

  /// For the code set a locale names (nl_langinfo(CODESET)): UTF-8 for
  /// "UTF-8" and for plain ASCII (the C and POSIX locales), whose terminals
  /// are UTF-8 in practice; any other through the C library's iconv, with
  /// "?" for a character the code set lacks (all of them when iconv does
  /// not know the code set).
  static TerminalCharset ForCodeset(std::string_view codeset);

  /// For the code set of the locale the environment selects (LC_ALL,
  /// LC_CTYPE, LANG); the process's own locale is left as it was.
  static TerminalCharset OfLocale();

  bool utf8() const { return utf8_; }

  /// The terminal's bytes for one code page 850 byte. For a control byte
  /// (0x00-0x1F, 0x7F) this is the code page's visible glyph for it.
  const std::string& Shown(unsigned char byte) const { return shown_[byte]; }

  /// The code page 850 key for the bytes one key press gave: a character
  /// the code page has is its byte, any other character '?', an escape
  /// sequence (an arrow, a function key) 27. Only the first character of
  /// `bytes` counts; empty bytes give '?'.
  int KeyFrom(std::string_view bytes) const;

 private:
  bool utf8_ = false;
  std::array<std::string, 256> shown_;
};

/// The bytes to send to a terminal for `text`. Program text keeps its
/// control bytes (bell, backspace, CR LF); foreign text (from a log) has
/// every control byte replaced by a visible form.
std::string TerminalText(std::string_view text, bool foreign,
                         const TerminalCharset& charset);

#endif  // KOSTBUCH_PLATFORM_CONSOLE_POSIX_H_
