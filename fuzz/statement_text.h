#ifndef KOSTBUCH_FUZZ_STATEMENT_TEXT_H_
#define KOSTBUCH_FUZZ_STATEMENT_TEXT_H_

// Reading statement lines back, and the texts of costs and lengths worked
// out the slow, plain way, for the fuzz targets to compare against.

#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_check.h"

// The blank-separated words at the end of a line, last first.
inline std::vector<std::string_view> LastWords(std::string_view line, std::size_t n) {
  std::vector<std::string_view> words;
  while (words.size() < n) {
    while (!line.empty() && line.back() == ' ') line.remove_suffix(1);
    const std::size_t blank = line.rfind(' ');
    const std::size_t start = blank == std::string_view::npos ? 0 : blank + 1;
    FUZZ_CHECK(start < line.size());
    words.push_back(line.substr(start));
    line.remove_suffix(line.size() - start);
  }
  return words;
}

// Two decimals, rounded half away from zero on the exact value, "-" in front
// of any negative amount; no padding.
inline std::string PlainCost(double amount) {
  if (std::isnan(amount)) return "nan";
  if (std::isinf(amount)) return amount < 0 ? "-inf" : "inf";
  // 1074 fraction digits hold every double exactly.
  static char expansion[1500];
  const auto result = std::to_chars(expansion, expansion + sizeof expansion,
                                    std::fabs(amount), std::chars_format::fixed, 1074);
  FUZZ_CHECK(result.ec == std::errc());
  const std::string_view text(expansion, static_cast<std::size_t>(result.ptr - expansion));
  const std::size_t point = text.find('.');
  std::string digits(text.substr(0, point));
  digits += text.substr(point + 1, 2);
  if (text[point + 3] >= '5') {
    std::size_t i = digits.size();
    while (i > 0 && digits[i - 1] == '9') digits[--i] = '0';
    if (i == 0) digits.insert(digits.begin(), '1');
    else ++digits[i - 1];
  }
  std::string cost = amount < 0 ? "-" : "";
  cost += digits.substr(0, digits.size() - 2);
  cost += '.';
  cost += digits.substr(digits.size() - 2);
  return cost;
}

// [-]hh:mm:ss, the hours unbounded, each part two digits at least.
inline std::string PlainDuration(std::int64_t seconds) {
  const std::uint64_t magnitude =
      seconds < 0 ? 0 - static_cast<std::uint64_t>(seconds) : static_cast<std::uint64_t>(seconds);
  auto two = [](std::uint64_t v) {
    std::string t = std::to_string(v);
    return t.size() < 2 ? "0" + t : t;
  };
  return (seconds < 0 ? "-" : "") + two(magnitude / 3600) + ":" + two(magnitude / 60 % 60) + ":" +
         two(magnitude % 60);
}

#endif  // KOSTBUCH_FUZZ_STATEMENT_TEXT_H_
