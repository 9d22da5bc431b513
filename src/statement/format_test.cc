#include "statement/format.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

// The text forms the tests compare: what the writers put in an empty text.
std::string FormatDate(std::string_view yymmdd) {
  char text[8];
  return std::string(text, PutDate(text, yymmdd));
}

std::string FormatCost(double amount, std::size_t width, int decimals) {
  std::string text;
  AppendCost(text, amount, width, decimals);
  return text;
}

// The reference for every way of AppendCost: the exact decimal expansion
// of the amount, rounded half away from zero on its digits. Slow.
std::string FormatCostByExpansion(double amount, std::size_t width, int decimals) {
  decimals = std::max(decimals, 0);
  std::string text;
  if (std::isnan(amount)) {
    text = "nan";
  } else if (std::isinf(amount)) {
    text = amount < 0 ? "-inf" : "inf";
  } else {
    // |amount| = m * 2^(exponent - 53) with a whole m: 53 - exponent places
    // behind the point hold it exactly, and the place behind the kept ones
    // decides the rounding.
    int exponent = 0;
    std::frexp(amount, &exponent);
    const int exact = std::clamp(53 - exponent, 0, 1074);
    const int places = std::max(exact, decimals + 1);
    std::vector<char> room(320 + static_cast<std::size_t>(places));
    const auto written = std::to_chars(room.data(), room.data() + room.size(), std::fabs(amount),
                                       std::chars_format::fixed, places);
    const std::string expansion(room.data(), written.ptr);
    const std::size_t point = expansion.find('.');
    std::string digits = expansion.substr(0, point) + expansion.substr(point + 1, decimals);
    if (expansion[point + 1 + decimals] >= '5') {
      std::size_t i = digits.size();
      while (i > 0 && digits[i - 1] == '9') digits[--i] = '0';
      if (i == 0) {
        digits.insert(digits.begin(), '1');
      } else {
        ++digits[i - 1];
      }
    }
    const std::size_t whole = digits.size() - static_cast<std::size_t>(decimals);
    text = (amount < 0 ? "-" : "") + digits.substr(0, whole) + "." + digits.substr(whole);
  }
  return PadLeft(text, ' ', width);
}

TEST(FormatDateTest, TurnsStoredKeyIntoDayMonthYear) {
  const struct {
    const char* stored;
    const char* shown;
  } cases[] = {
      {"950301", "01.03.95"}, {"991231", "31.12.99"}, {"", ".."},
      {"9503", ".03.95"},     {"95030", "0.03.95"},   {"ab.cd!", "d!..c.ab"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FormatDate(c.stored), c.shown) << c.stored;
  }
}

TEST(PadLeftTest, FillsInFrontAndNeverCuts) {
  const struct {
    const char* text;
    char fill;
    std::size_t width;
    const char* padded;
  } cases[] = {
      {"12345", ' ', 4, "12345"}, {"7", ' ', 4, "   7"}, {"7", '0', 2, "07"},
      {"abc", ' ', 0, "abc"},     {"", ' ', 3, "   "},   {"1234", ' ', 4, "1234"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PadLeft(c.text, c.fill, c.width), c.padded) << c.text;
  }
}

TEST(IntToTextTest, DecimalWithoutFill) {
  const struct {
    std::int64_t value;
    const char* text;
  } cases[] = {
      {0, "0"},
      {-5, "-5"},
      {2147483647, "2147483647"},
      {-2147483647 - 1, "-2147483648"},
      {65536, "65536"},
      {std::numeric_limits<std::int64_t>::min(), "-9223372036854775808"},
  };
  for (const auto& c : cases) EXPECT_EQ(IntToText(c.value), c.text);
}

TEST(IntToTextTest, AgreesWithTheLibraryOnManyValues) {
  std::mt19937_64 random(4711);
  for (std::int64_t v = -1000; v <= 100000; ++v) {
    ASSERT_EQ(IntToText(v), std::to_string(v));
  }
  for (int i = 0; i < 10000; ++i) {
    const auto v = static_cast<std::int64_t>(random() >> (i % 64));
    ASSERT_EQ(IntToText(v), std::to_string(v));
    ASSERT_EQ(IntToText(-v), std::to_string(-v));
  }
}

TEST(FormatDurationTest, HoursMinutesSecondsWithAtLeastTwoDigits) {
  const struct {
    std::int64_t seconds;
    const char* text;
  } cases[] = {
      {0, "00:00:00"},
      {59, "00:00:59"},
      {60, "00:01:00"},
      {3599, "00:59:59"},
      {3600, "01:00:00"},
      {86399, "23:59:59"},
      {86400, "24:00:00"},
      {90000, "25:00:00"},
      {359999, "99:59:59"},
      {360000, "100:00:00"},
      {2147483647, "596523:14:07"},
      // Sums of lengths are 64 bits wide.
      {2147483648LL, "596523:14:08"},
      {std::numeric_limits<std::int64_t>::max(), "2562047788015215:30:07"},
      // A negative length shows its magnitude behind a minus sign.
      {-59, "-00:00:59"},
      {-3661, "-01:01:01"},
      {-2147483647 - 1, "-596523:14:08"},
      {std::numeric_limits<std::int64_t>::min(), "-2562047788015215:30:08"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FormatDuration(c.seconds), c.text) << c.seconds;
  }
}

TEST(FormatDurationTest, AgreesWithPrintfOnEverySecondOfTheShortWay) {
  // Below 100 hours a length takes a way of its own; a little beyond it too.
  for (std::int64_t s = -2; s <= 100 * 3600 + 100; ++s) {
    const std::int64_t m = s < 0 ? -s : s;
    char expected[32];
    std::snprintf(expected, sizeof expected, "%s%02lld:%02lld:%02lld",
                  s < 0 ? "-" : "", static_cast<long long>(m / 3600),
                  static_cast<long long>(m / 60 % 60),
                  static_cast<long long>(m % 60));
    ASSERT_EQ(FormatDuration(s), expected) << s;
  }
}

TEST(FormatCostTest, WidthEightTwoDecimals) {
  const struct {
    double amount;
    const char* text;
  } cases[] = {
      {0.0, "    0.00"},
      {-0.0, "    0.00"},
      {0.5, "    0.50"},
      {-1.5, "   -1.50"},
      {0.125, "    0.13"},  // exact half: away from zero
      {-0.125, "   -0.13"},
      {0.375, "    0.38"},
      {0.625, "    0.63"},
      {2.675, "    2.67"},  // stored just below the half
      {1.005, "    1.00"},
      {0.015, "    0.01"},
      {0.005, "    0.01"},  // stored just above the half
      {9.995, "    9.99"},
      {9.999, "   10.00"},  // carry into a new digit
      {99999.996, "100000.00"},
      {-0.001, "   -0.00"},
      {0.36, "    0.36"},
      {2.16, "    2.16"},
      {12345.67, "12345.67"},
      {123456.789, "123456.79"},  // longer than the width: not cut
      {-123456.789, "-123456.79"},
      {1e22, "10000000000000000000000.00"},
      {5e-324, "    0.00"},
      {std::numeric_limits<double>::infinity(), "     inf"},
      {-std::numeric_limits<double>::infinity(), "    -inf"},
      {std::numeric_limits<double>::quiet_NaN(), "     nan"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FormatCost(c.amount, 8, 2), c.text) << c.amount;
  }
}

TEST(FormatCostTest, OtherWidthsAndDecimals) {
  EXPECT_EQ(FormatCost(1.5, 0, 2), "1.50");
  EXPECT_EQ(FormatCost(1.5, 10, 3), "     1.500");
  EXPECT_EQ(FormatCost(0.0625, 0, 3), "0.063");
  EXPECT_EQ(FormatCost(0.1, 0, 20), "0.10000000000000000555");
  EXPECT_EQ(FormatCost(2.5, 0, 0), "3.");
}

TEST(FormatCostTest, HugeValuesShowAllTheirDigits) {
  const std::string huge = FormatCost(1e300, 8, 2);
  EXPECT_EQ(huge.size(), 301u + 3u);
  EXPECT_EQ(huge.substr(0, 17), "10000000000000000");
  EXPECT_EQ(huge.substr(huge.size() - 3), ".00");

  const std::string largest = FormatCost(-DBL_MAX, 8, 2);
  EXPECT_EQ(largest.size(), 1u + 309u + 3u);
  EXPECT_EQ(largest.substr(0, 8), "-1797693");
}

// PutShortCost's text, or "(long way)" when it leaves the amount alone.
std::string ShortCost(double amount, std::size_t width, int decimals) {
  char text[64];
  const char* end = PutShortCost(text, amount, width, decimals);
  return end == nullptr ? "(long way)" : std::string(text, end - text);
}

// Exact reference by integer arithmetic: |amount| = m / 2^shift with a
// 53-bit m, so amount * 100 splits exactly into quotient and remainder.
// Good while 1 <= shift <= 125, which the generated values keep to.
std::string ReferenceCost(double amount) {
  const bool negative = amount < 0;
  int exponent = 0;
  const double fraction = std::frexp(std::fabs(amount), &exponent);
  const auto m = static_cast<std::uint64_t>(std::ldexp(fraction, 53));
  const int shift = 53 - exponent;
  const unsigned __int128 scaled = static_cast<unsigned __int128>(m) * 100;
  const unsigned __int128 one = static_cast<unsigned __int128>(1) << shift;
  unsigned __int128 cents = scaled >> shift;
  const unsigned __int128 rest = scaled & (one - 1);
  if (2 * rest >= one) ++cents;
  const auto whole = static_cast<std::uint64_t>(cents / 100);
  const auto part = static_cast<unsigned>(cents % 100);
  std::string text = negative ? "-" : "";
  text += std::to_string(whole);
  text += '.';
  text += static_cast<char>('0' + part / 10);
  text += static_cast<char>('0' + part % 10);
  return text;
}

TEST(FormatCostTest, MatchesExactReferenceOnRandomValues) {
  std::mt19937_64 random(20240517);
  std::uniform_int_distribution<std::uint64_t> mantissa(1ULL << 52,
                                                        (1ULL << 53) - 1);
  std::uniform_int_distribution<int> exponent(-70, 50);
  std::uniform_int_distribution<std::int64_t> thousandths(-99999999,
                                                          99999999);
  for (int i = 0; i < 4000; ++i) {
    const double any = std::ldexp(static_cast<double>(mantissa(random)),
                                  exponent(random) - 52);
    const double signedAny = (i % 2 == 0) ? any : -any;
    ASSERT_EQ(FormatCost(signedAny, 0, 2), ReferenceCost(signedAny))
        << signedAny;
    ASSERT_EQ(ShortCost(signedAny, 0, 2), ReferenceCost(signedAny))
        << signedAny;
    // Near-halves: a multiple of 0.001 ending in 5 and its neighbours.
    const double nearHalf =
        static_cast<double>(thousandths(random) / 10 * 10 + 5) / 1000;
    if (nearHalf == 0) continue;
    for (const double v : {nearHalf, std::nextafter(nearHalf, 0.0),
                           std::nextafter(nearHalf, 1e9)}) {
      ASSERT_EQ(FormatCost(v, 0, 2), ReferenceCost(v)) << v;
      ASSERT_EQ(ShortCost(v, 0, 2), ReferenceCost(v)) << v;
    }
  }
}

TEST(FormatCostTest, ShortWayMatchesTheFullExpansion) {
  // Every exponent a double has, both signs, 0 to 4 decimals: where the short
  // way takes the amount, it must give the full expansion's text.
  std::mt19937_64 random(19950315);
  std::uniform_int_distribution<std::uint64_t> bits;
  int shortTaken = 0;
  for (int i = 0; i < 40000; ++i) {
    const std::uint64_t b = bits(random);
    double any = 0;
    std::memcpy(&any, &b, sizeof any);
    // Mostly amounts near the common range, some anywhere.
    if (i % 4 != 0 && std::isfinite(any)) {
      int exponent = 0;
      const double fraction = std::frexp(any, &exponent);
      any = std::ldexp(fraction, static_cast<int>(b % 90) - 40);
    }
    const int decimals = i % 5;
    const std::string expected = FormatCostByExpansion(any, 8, decimals);
    ASSERT_EQ(FormatCost(any, 8, decimals), expected) << any << " " << decimals;
    const std::string shortText = ShortCost(any, 8, decimals);
    if (shortText != "(long way)") {
      ++shortTaken;
      ASSERT_EQ(shortText, expected) << any << " " << decimals;
    }
  }
  EXPECT_GT(shortTaken, 20000);
}

TEST(FormatCostTest, TwoPlacesAgreeWithTheExactReferenceOnEveryCent) {
  // Small non-negative amounts take a way of their own: every cent up to
  // 10000 DM, the halves between them and their neighbours, and the widths
  // about the eight columns.
  const auto check = [](double v) {
    // The integer reference holds down to 2^-72; the expansion below it.
    const std::string exact = v >= std::ldexp(1.0, -72)
                                  ? ReferenceCost(v)
                                  : FormatCostByExpansion(v, 0, 2);
    for (const std::size_t width : {0u, 4u, 5u, 7u, 8u, 9u, 12u}) {
      const std::string expected = PadLeft(exact, ' ', width);
      ASSERT_EQ(ShortCost(v, width, 2), expected) << v << " " << width;
    }
  };
  for (std::int64_t cents = 0; cents <= 1000000; ++cents) {
    check(static_cast<double>(cents) / 100);
    const double half = (static_cast<double>(cents) + 0.5) / 100;
    check(half);
    check(std::nextafter(half, 0.0));
    check(std::nextafter(half, 1e9));
  }
  // Random amounts below 70000 DM, across the limit of 65536, and the
  // limit's neighbours; a share of them against the full expansion too.
  std::mt19937_64 random(19950102);
  std::uniform_real_distribution<double> amounts(0.0, 70000.0);
  for (int i = 0; i < 200000; ++i) {
    const double v = amounts(random);
    check(v);
    if (i % 50 == 0) {
      ASSERT_EQ(FormatCost(v, 8, 2), FormatCostByExpansion(v, 8, 2)) << v;
    }
  }
  for (const double limit : {65535.99, 65535.995, 65536.0, 65536.005}) {
    double below = limit;
    double above = limit;
    for (int i = 0; i < 200; ++i) {
      check(below);
      check(above);
      below = std::nextafter(below, 0.0);
      above = std::nextafter(above, 1e9);
    }
  }
  for (const double v : {0.0, 5e-324, DBL_MIN, std::nextafter(DBL_MIN, 0.0),
                         std::ldexp(1.0, -11), std::ldexp(1.0, -12), 0.004999,
                         0.005, 65535.994999, 65535.995, 65536.0}) {
    check(v);
    ASSERT_EQ(FormatCost(v, 8, 2), FormatCostByExpansion(v, 8, 2)) << v;
  }
  EXPECT_EQ(ShortCost(-0.0, 8, 2), "    0.00");
  EXPECT_EQ(ShortCost(-0.001, 8, 2), "   -0.00");
}

TEST(FormatCostTest, TwoPlacesAgreeWithTheExactReferenceAboutEveryQuarterCent) {
  // Below 100 DM the product by 100 in doubles decides the rounding when it
  // lies in the first or last quarter of a cent: every quarter and three
  // quarters up to 100 DM, the doubles next to them and to the product's
  // own quarter, and amounts whose product rounds onto a quarter.
  const auto check = [](double v) {
    ASSERT_EQ(ShortCost(v, 8, 2), PadLeft(ReferenceCost(v), ' ', 8)) << v;
    ASSERT_EQ(FormatCost(v, 8, 2), PadLeft(ReferenceCost(v), ' ', 8)) << v;
  };
  for (std::int64_t cents = 0; cents < 10000; ++cents) {
    for (const double quarter : {0.25, 0.75}) {
      const double at = (static_cast<double>(cents) + quarter) / 100;
      double below = at;
      double above = at;
      for (int i = 0; i < 4; ++i) {
        check(below);
        check(above);
        below = std::nextafter(below, 0.0);
        above = std::nextafter(above, 1e9);
      }
    }
  }
  // Amounts about 100 DM, where a fifth column and the exact way begin.
  double below = 100.0;
  double above = 100.0;
  for (int i = 0; i < 100; ++i) {
    check(below);
    check(above);
    below = std::nextafter(below, 0.0);
    above = std::nextafter(above, 1e9);
  }
  for (const double v : {99.99, 99.994999, 99.995, 99.99500000000001, 99.999}) check(v);
  std::mt19937_64 random(19950401);
  std::uniform_real_distribution<double> amounts(0.0, 100.0);
  for (int i = 0; i < 200000; ++i) check(amounts(random));
}

TEST(FormatCostTest, ShortWayAtItsLimits) {
  const double two53 = 9007199254740992.0;  // 2^53
  const double inside[] = {
      std::nextafter(two53, 0.0),  // largest amount the short way takes
      two53 / 2,
      two53 / 2 + 0.5,
      std::nextafter(two53 / 2, 0.0),
      5e-324,  // smallest subnormal
      DBL_MIN,
      std::nextafter(DBL_MIN, 0.0),  // largest subnormal
      0.005,
      0.0049999999999999999,
      0.0005,  // rounds at three decimals only
      std::ldexp(1.0, -11),  // 2^-11 * 100 needs the whole 64-bit shift
      std::ldexp(1.0, -10) * 3,
  };
  for (const double amount : inside) {
    for (const double v : {amount, -amount}) {
      for (int decimals = -1; decimals <= 3; ++decimals) {
        const std::string expected = FormatCostByExpansion(v, 8, decimals);
        EXPECT_EQ(ShortCost(v, 8, decimals), expected) << v << " " << decimals;
        EXPECT_EQ(FormatCost(v, 8, decimals), expected) << v << " " << decimals;
      }
    }
  }
  // Beyond it the long way answers.
  const double outside[] = {two53, -two53, 1e300, -DBL_MAX,
                            std::numeric_limits<double>::infinity(),
                            -std::numeric_limits<double>::infinity(),
                            std::numeric_limits<double>::quiet_NaN()};
  for (const double v : outside) {
    EXPECT_EQ(ShortCost(v, 8, 2), "(long way)") << v;
    EXPECT_EQ(FormatCost(v, 8, 2), FormatCostByExpansion(v, 8, 2)) << v;
  }
  EXPECT_EQ(ShortCost(1.5, 8, 4), "(long way)");
  EXPECT_EQ(FormatCost(1.5, 8, 4), "  1.5000");
  EXPECT_EQ(ShortCost(two53 - 1, 0, 3), "9007199254740991.000");
  EXPECT_EQ(ShortCost(-(two53 - 1), 0, 2), "-9007199254740991.00");
  EXPECT_EQ(FormatCost(two53, 0, 2), "9007199254740992.00");
}

TEST(AppendFormsTest, AppendExactlyWhatTheTwinsReturn) {
  const std::int64_t ints[] = {0, 7, -5, 65536, 2147483647,
                               std::numeric_limits<std::int64_t>::min(),
                               std::numeric_limits<std::int64_t>::max()};
  for (const std::int64_t v : ints) {
    for (const std::size_t width : {0u, 4u, 25u}) {
      std::string out = "vorher";
      AppendInt(out, v, width);
      EXPECT_EQ(out, "vorher" + PadLeft(IntToText(v), ' ', width)) << v;
      char buffer[64];
      EXPECT_EQ(std::string(buffer, PutInt(buffer, v, width)),
                PadLeft(IntToText(v), ' ', width))
          << v;
    }
    std::string out = "vorher";
    AppendDuration(out, v);
    EXPECT_EQ(out, "vorher" + FormatDuration(v)) << v;
    char buffer[kMaxDurationText];
    EXPECT_EQ(std::string(buffer, PutDuration(buffer, v)), FormatDuration(v))
        << v;
  }
  for (const double v : {0.125, -2.675, 1e300, 0.0,
                         std::numeric_limits<double>::quiet_NaN()}) {
    std::string out = "vorher";
    AppendCost(out, v, 8, 2);
    EXPECT_EQ(out, "vorher" + FormatCost(v, 8, 2)) << v;
  }
  for (const char* date : {"950301", "", "9503", "95030", "9503011"}) {
    char buffer[8];
    EXPECT_EQ(std::string(buffer, PutDate(buffer, date)), FormatDate(date))
        << date;
  }
  EXPECT_EQ(FormatDate("9503011"), "01.03.95");
}

}  // namespace
