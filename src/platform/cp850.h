#ifndef KOSTBUCH_PLATFORM_CP850_H_
#define KOSTBUCH_PLATFORM_CP850_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

/// Code page 850, the log's and the console's character set, to and from
/// Unicode: for the terminal and for output read by today's programs. Pure
/// functions, the same on every system; control bytes map to U+0000..U+001F
/// and 0x7F to U+007F, as in ASCII.

/// The Unicode code point of `byte` in code page 850.
std::uint32_t CodePointFrom850(unsigned char byte);

/// The character a screen shows for `byte` in code page 850: the code
/// page's graphic forms for the control bytes 0x01 to 0x1F and 0x7F (0x00,
/// which has none, as the symbol for NUL), CodePointFrom850 for the rest.
std::uint32_t GlyphFrom850(unsigned char byte);

/// Appends the UTF-8 of one Unicode code point (below 0x110000).
void AppendUtf8(std::string& out, std::uint32_t code);

/// Appends `text`, read as code page 850, to `out` in UTF-8.
void AppendUtf8From850(std::string& out, std::string_view text);

/// Room that PutUtf8From850 needs for each byte of its text.
inline constexpr std::size_t kMaxUtf8From850 = 3;

/// The same UTF-8 as AppendUtf8From850, written at `out`; gives the end of
/// what was written. Needs kMaxUtf8From850 * text.size() chars; bytes of
/// that room behind the end may change.
char* PutUtf8From850(char* out, std::string_view text);

/// `text`, read as code page 850, in UTF-8.
std::string Utf8From850(std::string_view text);

/// What Cp850FromUtf8 makes of a character that code page 850 lacks and
/// of a byte that is not part of valid UTF-8. kExact: either gives nothing.
/// kLogLine, a log's line as the grammar reads it: the character becomes
/// "?", the byte gives nothing (the line is no UTF-8). kRepairedLogLine,
/// a line of a log known to be UTF-8: both become "?".
enum class Utf8To850 { kExact, kLogLine, kRepairedLogLine };

/// `text` in code page 850, or nothing where `mode` says so.
std::optional<std::string> Cp850FromUtf8(std::string_view text, Utf8To850 mode = Utf8To850::kExact);

/// `text` with each byte that is not part of valid UTF-8 replaced by
/// U+FFFD, so that it can stand in a JSON or HTML document.
std::string ValidUtf8(std::string_view text);

#endif  // KOSTBUCH_PLATFORM_CP850_H_
