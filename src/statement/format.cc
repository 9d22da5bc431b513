#include "statement/format.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <system_error>

namespace {

// A substring that is empty, or shorter, where the text runs out.
std::string_view Part(std::string_view text, std::size_t from,
                      std::size_t count) {
  if (from >= text.size()) return {};
  return text.substr(from, count);
}

std::string UnsignedText(std::uint64_t value) {
  char digits[24];
  const auto result = std::to_chars(digits, digits + sizeof digits, value);
  return std::string(digits, result.ptr);
}

std::string DurationOfMagnitude(std::uint64_t seconds) {
  const std::uint64_t hours = seconds / 3600;
  const std::uint64_t rest = seconds - hours * 3600;
  const std::uint64_t minutes = rest / 60;
  const std::uint64_t secs = rest - minutes * 60;
  std::string text = PadLeft(UnsignedText(hours), '0', 2);
  text += ':';
  text += PadLeft(UnsignedText(minutes), '0', 2);
  text += ':';
  text += PadLeft(UnsignedText(secs), '0', 2);
  return text;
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
  const std::size_t integer_digits = point;
  std::string kept = expansion.substr(0, integer_digits);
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

}  // namespace

std::string FormatDate(std::string_view yymmdd) {
  std::string text;
  text.reserve(8);
  text += Part(yymmdd, 4, 2);
  text += '.';
  text += Part(yymmdd, 2, 2);
  text += '.';
  text += Part(yymmdd, 0, 2);
  return text;
}

std::string PadLeft(std::string_view text, char fill, std::size_t width) {
  if (text.size() >= width) return std::string(text);
  std::string padded(width - text.size(), fill);
  padded += text;
  return padded;
}

std::string RepeatChar(char fill, std::size_t count) {
  return std::string(count, fill);
}

std::string IntToText(std::int64_t value) {
  char digits[24];
  const auto result = std::to_chars(digits, digits + sizeof digits, value);
  return std::string(digits, result.ptr);
}

std::string FormatDuration(std::int64_t seconds) {
  if (seconds < 0) {
    // Unsigned negation, so that the lowest value has a magnitude too.
    return "-" + DurationOfMagnitude(0 - static_cast<std::uint64_t>(seconds));
  }
  return DurationOfMagnitude(static_cast<std::uint64_t>(seconds));
}

std::string FormatCost(double amount, std::size_t width, int decimals) {
  decimals = std::max(decimals, 0);
  std::string text;
  if (std::isnan(amount)) {
    text = "nan";
  } else if (std::isinf(amount)) {
    text = amount < 0 ? "-inf" : "inf";
  } else {
    if (amount < 0) text = "-";
    text += FixedMagnitude(std::fabs(amount), decimals);
  }
  return PadLeft(text, ' ', width);
}
