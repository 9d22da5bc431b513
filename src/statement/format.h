#ifndef KOSTBUCH_STATEMENT_FORMAT_H_
#define KOSTBUCH_STATEMENT_FORMAT_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

/// The column pieces of the statement. Pure functions: each returns a new
/// text and keeps nothing. No result is ever cut to a width.

/// The stored date yymmdd as dd.mm.yy; missing characters give nothing, so
/// the empty date gives "..".
std::string FormatDate(std::string_view yymmdd);

/// `fill` put in front of `text` until it is `width` long; a longer text
/// comes back unchanged.
std::string PadLeft(std::string_view text, char fill, std::size_t width);

/// `count` copies of `fill`.
std::string RepeatChar(char fill, std::size_t count);

/// Decimal digits, "-" in front of a negative number, no fill.
std::string IntToText(std::int64_t value);

/// Seconds as hh:mm:ss, each part at least two digits; the hours are never
/// folded into days. A negative length is "-" and its magnitude's text.
std::string FormatDuration(std::int64_t seconds);

/// Fixed point with `decimals` digits behind ".", rounded half away from
/// zero on the exact value of `amount`, blanks in front up to `width`.
/// Infinities and NaN give "inf", "-inf" and "nan", padded alike.
std::string FormatCost(double amount, std::size_t width, int decimals);

#endif  // KOSTBUCH_STATEMENT_FORMAT_H_
