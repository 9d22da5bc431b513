#include "statement/format.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <system_error>

#include "log/bytes.h"
#include "statement/column_words.h"
#include "statement/words.h"

namespace {

// A substring that is empty, or shorter, where the text runs out.
std::string_view Part(std::string_view text, std::size_t from,
                      std::size_t count) {
  if (from >= text.size()) return {};
  return text.substr(from, count);
}

char* TwoDigitsBefore(char* end, unsigned value) {
  PutTwoDigits(end - 2, value);
  return end - 2;
}

// Writes the digits of `value` so that they end just before `end`; gives
// the first digit. Two at a time: the digits of every line add up.
char* DigitsBefore(char* end, std::uint64_t value) {
  for (; value >= 100; value /= 100) {
    end = TwoDigitsBefore(end, static_cast<unsigned>(value % 100));
  }
  if (value >= 10) return TwoDigitsBefore(end, static_cast<unsigned>(value));
  *--end = static_cast<char>('0' + value);
  return end;
}

// The number of decimal digits of `value`, at least one.
std::size_t DigitCount(std::uint64_t value) {
  std::size_t count = 1;
  for (; value >= 100; value /= 100) count += 2;
  return value >= 10 ? count + 1 : count;
}

// Blanks at `out` that bring a text of `length` up to `width`; gives where
// the text goes. `room` blanks, a constant, are cheaper to write than the
// exact number whenever the caller's room holds them.
char* PadTo(char* out, std::size_t length, std::size_t width,
            std::size_t room) {
  if (length >= width) return out;
  if (width <= room) {
    std::memset(out, ' ', room);
  } else {
    std::memset(out, ' ', width - length);
  }
  return out + (width - length);
}

std::uint64_t Magnitude(std::int64_t value) {
  // Unsigned negation, so that the lowest value has a magnitude too.
  return value < 0 ? 0 - static_cast<std::uint64_t>(value)
                   : static_cast<std::uint64_t>(value);
}

// Adds one unit in the last place of a string of decimal digits.
void IncrementDigits(std::string& digits) {
  for (std::size_t i = digits.size(); i-- > 0;) {
    if (digits[i] != '9') {
      ++digits[i];
      return;
    }
    digits[i] = '0';
  }
  digits.insert(digits.begin(), '1');
}

// A double has at most 1074 digits behind the point and 309 in front.
constexpr int kMaxExactFraction = 1074;
constexpr int kMaxIntegerDigits = 309;

std::string FixedMagnitude(double magnitude, int decimals) {
  int exponent = 0;
  std::frexp(magnitude, &exponent);
  // magnitude = m * 2^(exponent - 53) with a whole m, so 53 - exponent
  // fraction digits hold it exactly; one digit more than kept decides.
  const int exact = std::clamp(53 - exponent, 0, kMaxExactFraction);
  const int precision = std::max(exact, decimals + 1);
  std::string expansion(kMaxIntegerDigits + 2 + precision, '\0');
  const auto result =
      std::to_chars(expansion.data(), expansion.data() + expansion.size(),
                    magnitude, std::chars_format::fixed, precision);
  if (result.ec != std::errc()) return "?";  // cannot happen: room is ample
  expansion.resize(result.ptr - expansion.data());

  const std::size_t point = expansion.find('.');
  const std::size_t integerDigits = point;
  std::string kept = expansion.substr(0, integerDigits);
  kept.append(expansion, point + 1, decimals);
  // The expansion is exact, so the next digit alone says whether the rest
  // is at least one half: then the magnitude goes up.
  if (expansion[point + 1 + decimals] >= '5') IncrementDigits(kept);
  const std::size_t whole = kept.size() - decimals;
  std::string text = kept.substr(0, whole);
  text += '.';
  text.append(kept, whole, std::string::npos);
  return text;
}

// The cost unpadded, through the full decimal expansion.
std::string LongCost(double amount, int decimals) {
  decimals = std::max(decimals, 0);
  if (std::isnan(amount)) return "nan";
  if (std::isinf(amount)) return amount < 0 ? "-inf" : "inf";
  std::string text = amount < 0 ? "-" : "";
  text += FixedMagnitude(std::fabs(amount), decimals);
  return text;
}

constexpr int kMaxShortDecimals = 3;
constexpr std::uint64_t kPowersOfTen[kMaxShortDecimals + 1] = {1, 10, 100,
                                                                1000};

// |amount| * 10^decimals rounded half up, exactly: |amount| = m * 2^-s with
// a whole m < 2^53, and m * 10^decimals < 2^63 leaves room for the half.
// False when |amount| >= 2^53 (infinities and NaN among them).
bool ScaledMagnitude(double amount, int decimals, std::uint64_t& scaled) {
  std::uint64_t bits = 0;
  static_assert(sizeof bits == sizeof amount);
  std::memcpy(&bits, &amount, sizeof bits);
  const int biased = static_cast<int>((bits >> 52) & 0x7ff);
  const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
  // Subnormals have the exponent of the lowest normal and no hidden bit.
  const std::uint64_t m =
      biased == 0 ? fraction : fraction | (std::uint64_t{1} << 52);
  const int shift = 1075 - std::max(biased, 1);
  if (shift < 0) return false;
  const std::uint64_t product = m * kPowersOfTen[decimals];
  if (shift == 0) {
    scaled = product;
  } else if (shift >= 64) {
    scaled = 0;  // product / 2^shift < 2^63 / 2^64: below one half
  } else {
    scaled = (product + (std::uint64_t{1} << (shift - 1))) >> shift;
  }
  return true;
}

// PutShortCost with two places for an amount that CostWord takes; nullptr
// for any other amount.
char* PutSmallCost(char* out, double amount, std::size_t width) {
  std::uint64_t word = 0;
  if (!CostWord(amount, word)) return nullptr;
  if (width >= 8) {
    out = PadTo(out, 8, width, kMaxShortCostText);
    PutWord(out, word);
    return out + 8;
  }
  // Blanks are 0x20, digits have bit 4 set.
  const auto blanks =
      static_cast<std::size_t>(std::countr_zero(word & 0x1010101010)) / 8;
  // At least four columns: "d.cc".
  const std::size_t length = std::max<std::size_t>(width, 8 - blanks);
  PutWord(out, word >> (8 * (8 - length)));
  return out + length;
}

}  // namespace

std::string PadLeft(std::string_view text, char fill, std::size_t width) {
  if (text.size() >= width) return std::string(text);
  std::string padded(width - text.size(), fill);
  padded += text;
  return padded;
}

std::string IntToText(std::int64_t value) {
  char digits[kMaxIntText];
  return std::string(digits, PutInt(digits, value, 0));
}

std::string FormatDuration(std::int64_t seconds) {
  char text[kMaxDurationText];
  return std::string(text, PutDuration(text, seconds));
}

void AppendInt(std::string& out, std::int64_t value, std::size_t width) {
  char text[kMaxIntText];
  const char* end = PutInt(text, value, 0);
  const auto length = static_cast<std::size_t>(end - text);
  if (length < width) out.append(width - length, ' ');
  out.append(text, length);
}

void AppendDuration(std::string& out, std::int64_t seconds) {
  char text[kMaxDurationText];
  out.append(text, static_cast<std::size_t>(PutDuration(text, seconds) - text));
}

void AppendCost(std::string& out, double amount, std::size_t width,
                int decimals) {
  char text[kMaxShortCostText];
  if (const char* end = PutShortCost(text, amount, 0, decimals)) {
    const auto length = static_cast<std::size_t>(end - text);
    if (length < width) out.append(width - length, ' ');
    out.append(text, length);
    return;
  }
  const std::string textLong = LongCost(amount, decimals);
  if (textLong.size() < width) out.append(width - textLong.size(), ' ');
  out += textLong;
}

char* PutDate(char* out, std::string_view yymmdd) {
  if (kWordWrites && yymmdd.size() == 6) {
    // dd.mm.yy in one word.
    std::uint32_t yearMonth = 0;
    std::uint16_t day = 0;
    std::memcpy(&yearMonth, yymmdd.data(), 4);
    std::memcpy(&day, yymmdd.data() + 4, 2);
    PutWord(out, std::uint64_t{day} | ByteAt('.', 2) |
                     std::uint64_t{yearMonth >> 16} << 24 | ByteAt('.', 5) |
                     std::uint64_t{yearMonth & 0xffff} << 48);
    return out + 8;
  }
  if (yymmdd.size() == 6) {
    const char* d = yymmdd.data();
    out[0] = d[4];
    out[1] = d[5];
    out[2] = '.';
    out[3] = d[2];
    out[4] = d[3];
    out[5] = '.';
    out[6] = d[0];
    out[7] = d[1];
    return out + 8;
  }
  out = PutText(out, Part(yymmdd, 4, 2));
  *out++ = '.';
  out = PutText(out, Part(yymmdd, 2, 2));
  *out++ = '.';
  return PutText(out, Part(yymmdd, 0, 2));
}

char* PutInt(char* out, std::int64_t value, std::size_t width) {
  const std::uint64_t magnitude = Magnitude(value);
  const std::size_t length = (value < 0 ? 1 : 0) + DigitCount(magnitude);
  out = PadTo(out, length, width, kMaxIntText);
  if (value < 0) *out = '-';
  DigitsBefore(out + length, magnitude);
  return out + length;
}

char* PutDuration(char* out, std::int64_t seconds) {
  if (std::uint64_t word = 0; DurationWord(seconds, word)) {
    // hh:mm:ss, as nearly every call.
    PutWord(out, word);
    return out + 8;
  }
  const std::uint64_t magnitude = Magnitude(seconds);
  const std::uint64_t hours = magnitude / 3600;
  const auto rest = static_cast<unsigned>(magnitude - hours * 3600);
  if (seconds < 0) *out++ = '-';
  if (hours < 100) {
    // hh:mm:ss, as nearly every call: three pairs from the table.
    TwoDigitsBefore(out + 2, static_cast<unsigned>(hours));
    out[2] = ':';
    TwoDigitsBefore(out + 5, rest / 60);
    out[5] = ':';
    return TwoDigitsBefore(out + 8, rest % 60) + 2;
  }
  char* const end = out + std::max<std::size_t>(DigitCount(hours), 2) + 6;
  char* first = TwoDigitsBefore(end, rest % 60);
  *--first = ':';
  first = TwoDigitsBefore(first, rest / 60);
  *--first = ':';
  first = DigitsBefore(first, hours);
  if (first != out) *out = '0';
  return end;
}

char* PutShortCost(char* out, double amount, std::size_t width,
                   int decimals) {
  if (decimals == 2) {
    if (char* end = PutSmallCost(out, amount, width)) return end;
  }
  decimals = std::max(decimals, 0);
  std::uint64_t scaled = 0;
  if (decimals > kMaxShortDecimals ||
      !ScaledMagnitude(amount, decimals, scaled)) {
    return nullptr;
  }
  // Divisions by constants are multiplications; one by 10^decimals would
  // not be.
  std::uint64_t whole = scaled;
  switch (decimals) {
    case 1: whole = scaled / 10; break;
    case 2: whole = scaled / 100; break;
    case 3: whole = scaled / 1000; break;
    default: break;
  }
  std::uint64_t part = scaled - whole * kPowersOfTen[decimals];
  // As in the long way: -0.0 has no sign, a negative amount that rounds to
  // zero keeps it.
  const bool negative = amount < 0;
  const std::size_t length = (negative ? 1 : 0) + DigitCount(whole) + 1 +
                             static_cast<std::size_t>(decimals);
  out = PadTo(out, length, width, kMaxShortCostText);
  char* const end = out + length;
  char* first = end;
  if (decimals == 2) {
    // The statement's two places, from the table of pairs.
    first = TwoDigitsBefore(first, static_cast<unsigned>(part));
  } else {
    for (int i = 0; i < decimals; ++i) {
      *--first = static_cast<char>('0' + part % 10);
      part /= 10;
    }
  }
  *--first = '.';
  DigitsBefore(first, whole);
  if (negative) *out = '-';
  return end;
}
