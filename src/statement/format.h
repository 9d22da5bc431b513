#ifndef KOSTBUCH_STATEMENT_FORMAT_H_
#define KOSTBUCH_STATEMENT_FORMAT_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

/// The column pieces of the statement. Pure functions: each returns a new
/// text and keeps nothing. No result is ever cut to a width.

/// `fill` put in front of `text` until it is `width` long; a longer text
/// comes back unchanged.
std::string PadLeft(std::string_view text, char fill, std::size_t width);

/// Decimal digits, "-" in front of a negative number, no fill.
std::string IntToText(std::int64_t value);

/// Seconds as hh:mm:ss, each part at least two digits; the hours are never
/// folded into days. A negative length is "-" and its magnitude's text.
std::string FormatDuration(std::int64_t seconds);

/// Append forms, for lines built in a text: each appends to `out` the text
/// named.

/// PadLeft(IntToText(value), ' ', width).
void AppendInt(std::string& out, std::int64_t value, std::size_t width = 0);

/// FormatDuration(seconds).
void AppendDuration(std::string& out, std::int64_t seconds);

/// Fixed point with `decimals` digits behind ".", rounded half away from
/// zero on the exact value of `amount`, blanks in front up to `width`.
/// Infinities and NaN give "inf", "-inf" and "nan", padded alike.
void AppendCost(std::string& out, double amount, std::size_t width,
                int decimals);

/// Writers for lines built in a char buffer: each writes at `out` the text
/// named and gives the end of what it wrote. The
/// caller provides the room named; bytes of it behind the end may change.

/// Room that PutInt needs besides its width, and PutDuration at all.
inline constexpr std::size_t kMaxIntText = 20;       // "-9223372036854775808"
inline constexpr std::size_t kMaxDurationText = 23;  // "-2562047788015215:30:08"

/// Room that PutShortCost needs besides its width.
inline constexpr std::size_t kMaxShortCostText = 24;

/// The stored date yymmdd as dd.mm.yy; missing characters give nothing, so
/// the empty date gives ".."; needs 8 chars.
char* PutDate(char* out, std::string_view yymmdd);

/// PadLeft(IntToText(value), ' ', width); needs max(width, kMaxIntText).
char* PutInt(char* out, std::int64_t value, std::size_t width);

/// FormatDuration(seconds); needs kMaxDurationText chars.
char* PutDuration(char* out, std::int64_t seconds);

/// AppendCost(out, amount, width, decimals) when `amount` is finite with
/// |amount| < 2^53 and `decimals` is at most 3; needs max(width,
/// kMaxShortCostText) chars. Any other amount or `decimals` writes nothing
/// and gives nullptr: such a cost takes the long way of AppendCost.
char* PutShortCost(char* out, double amount, std::size_t width, int decimals);

#endif  // KOSTBUCH_STATEMENT_FORMAT_H_
