/*
 * Checks the money arithmetic of the report from the bottom up: rounding to whole cents, the
 * amount of one call, the amounts held for reuse, their text and their totals. Where a table of
 * worked figures is not enough, a slower or more direct way to the same result serves as the
 * reference: library rounding for RoundHalfAway, CallAmount for CallAmounts, and a running sum for
 * DeviceTotals. Generated inputs come from fixed seeds, so a failure shows up again on the next
 * run.
 */
#include "report/totals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iomanip>
#include <limits>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

// The tolerance is what separates 14.4999999999999982, taken as a half and rounded to 15, from
// 14.49, which is well short of one and gives 14. Negative values mirror the positive ones.
TEST(ReportAmountsTest, RoundHalfAwayFromZero) {
  struct Case {
    double x;
    std::int64_t rounded;
  } cases[] = {
      {0.0, 0},        {0.4999, 0},     {0.5, 1},         {1.5, 2},          {2.5, 3},
      {-0.5, -1},      {-2.5, -3},      {14.4999999999999982236431605997495353221893310546875, 15},
      {14.49, 14},     {-14.4999999999999982, -15},     {123456789.5, 123456790},
      {12.50000000001, 13},             {12.4999, 12},   {-0.4, 0},
      // Whole amounts of millions stay whole; their halves go up.
      {5e8, 500000000},  {-5e8, -500000000},  {1e12, 1000000000000},  {999999999999.5, 1000000000000},
      {123456789012.0, 123456789012},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    EXPECT_EQ(RoundHalfAway(c.x), c.rounded);
  }
}

// The rule in its plain form, library rounding and all.
std::int64_t RoundedByLibrary(double x) {
  const double whole = std::trunc(x);
  const double rest = std::fabs(x - whole);
  // The upper clamp holds the tolerance at 0.1. Without it 5e8 would get a tolerance of 0.5, its
  // rest of 0 would count as a half, and the whole amount would become 500000001.
  const double tolerance = 1e-9 * std::clamp(std::fabs(x), 1.0, 1e8);
  if (std::fabs(rest - 0.5) <= tolerance) return static_cast<std::int64_t>(whole + (x < 0 ? -1 : 1));
  return static_cast<std::int64_t>(std::round(x));
}

TEST(ReportAmountsTest, RoundHalfAwayAgreesWithTheLibraryEverywhere) {
  std::mt19937_64 random(52);
  // The edges of the method: values on both sides of 2^52, where doubles stop having fractions and
  // RoundHalfAway turns to a plain cast, and the doubles just below a half, which the tolerance
  // lifts to 1 and -1.
  std::vector<double> values = {4503599627370495.5, 4503599627370496.0, 4503599627370497.0,
                                -4503599627370495.5, 9007199254740993.0, 1e17, -1e17,
                                0.49999999999999994, -0.49999999999999994, 1e12 + 0.5};
  for (int i = 0; i < 20000; ++i) {
    // Amounts as the report makes them (DM or euro cents, markups), halves
    // and near-halves among them, from a pfennig to the largest call.
    const double cents = static_cast<double>(random() % 100'000'000'000'000) / 100;
    values.push_back(cents);
    values.push_back(-cents);
    values.push_back(cents / 1.95583);
    values.push_back(std::floor(cents) + 0.5);
    // The nearest doubles below and above a half. Both are within the tolerance, so both must
    // round up like the half itself.
    values.push_back(std::nextafter(std::floor(cents) + 0.5, 0.0));
    values.push_back(std::nextafter(std::floor(cents) + 0.5, 1e300));
  }
  for (double x : values) {
    ASSERT_EQ(RoundHalfAway(x), RoundedByLibrary(x)) << std::setprecision(20) << x;
  }
}

// A unit price of 0 or more replaces the logged cost: 4 units at 600 give 24 cents although the
// cost says 9.99. With a price of 575, 3 units make 17.25 cents, rounded to 17. A price of -1
// keeps the logged cost, which is converted to euro first, then marked up, and rounded only at the
// end.
TEST(ReportAmountsTest, CallAmounts) {
  const Pricing dm{Currency::kDM};
  const Pricing eur{Currency::kEUR};
  struct Case {
    const char* what;
    Pricing pricing;
    double cost;
    std::int32_t units;
    std::int64_t cents;
  } cases[] = {
      {"DM as logged", dm, 0.36, 3, 36},
      {"a decimal half of a pfennig, missed by binary", dm, 0.145, 1, 15},
      {"five million marks stay whole", dm, 5000000.0, 1, 500000000},
      {"half away from zero below zero", dm, -0.145, 1, -15},
      {"euro: 0.36 / 1.95583 = 0.18406...", eur, 0.36, 3, 18},
      {"euro: 0.48 / 1.95583 = 0.24542...", eur, 0.48, 4, 25},
      {"euro of a whole rate", eur, 1955.83, 1, 100000},
      {"markup 10 % rounded once", Pricing{Currency::kDM, -1, 1000}, 0.12, 1, 13},
      {"markup on the euro amount", Pricing{Currency::kEUR, -1, 1000}, 0.36, 3, 20},
      {"unit price 0.06", Pricing{Currency::kEUR, 600, 0}, 9.99, 4, 24},
      {"unit price of fractions of a cent", Pricing{Currency::kEUR, 575, 0}, 0, 3, 17},
      {"unit price and markup", Pricing{Currency::kEUR, 600, 1000}, 0, 4, 26},
      {"unit price, no units", Pricing{Currency::kDM, 1200, 0}, 0.36, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A start value that no case expects, so a call that returned true without setting the amount
    // would be noticed.
    std::int64_t cents = -12345;
    ASSERT_TRUE(CallAmount(c.pricing, c.cost, c.units, cents));
    EXPECT_EQ(cents, c.cents);
  }
  std::int64_t cents = 0;
  EXPECT_FALSE(CallAmount(dm, std::numeric_limits<double>::infinity(), 1, cents));
  EXPECT_FALSE(CallAmount(dm, std::nan(""), 1, cents));
  EXPECT_FALSE(CallAmount(dm, 1e300, 1, cents));
  // The limit itself is allowed: 1e10 DM is exactly kMaxCallCents, and one mark more is refused.
  EXPECT_TRUE(CallAmount(dm, 1e10, 1, cents));
  EXPECT_FALSE(CallAmount(dm, 1e10 + 1, 1, cents));
  // Comes to 2 * 10^15 cents, above the limit. The product before division is 2 * 10^21, more than
  // 64 bits hold, so this also needs the 128-bit arithmetic.
  EXPECT_FALSE(CallAmount(Pricing{Currency::kDM, 100000000, 0}, 0, 2000000000, cents));
}

// The amounts held for costs seen are those CallAmount gives, for each
// kind of pricing, on costs that repeat, collide, are no number or too
// large, and on every count of units at its ends.
TEST(ReportAmountsTest, CallAmountsHeldAsCallAmount) {
  const Pricing pricings[] = {
      Pricing{Currency::kDM}, Pricing{Currency::kEUR}, Pricing{Currency::kDM, -1, 1000},
      Pricing{Currency::kEUR, -1, -2500}, Pricing{Currency::kEUR, 600, 0}, Pricing{Currency::kDM, 1200, 1000},
      Pricing{Currency::kDM, 100000000, 0},
  };
  std::vector<std::pair<double, std::int32_t>> calls;
  const double odd[] = {0.0, -0.0, 0.145, -0.145, 1e10, 1e10 + 1, -1e10, 1e300, 5e-324,
                        std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                        std::nan(""), -std::nan(""), std::numeric_limits<double>::quiet_NaN()};
  const std::int32_t counts[] = {0, 1, -1, 3, 2147483647, -2147483647 - 1, 2000000000};
  // The second round asks for the same pairs again, when slots may already hold their amounts.
  for (int round = 0; round < 2; ++round)
    for (const double cost : odd)
      for (const std::int32_t units : counts) calls.emplace_back(cost, units);
  // Generated: tariffs of units, many of them, in and out of order, so
  // that slots are taken again by other costs.
  std::uint32_t state = 1995;
  for (int i = 0; i < 200000; ++i) {
    state = state * 1103515245u + 12345u;
    const auto units = static_cast<std::int32_t>(state >> 8 & 0xFFF) - 100;
    // A quarter of the costs are units times 0.12, the others run from -1.00 to 9.23 in steps of
    // 0.01. Together with 4096 counts of units this gives far more keys than the 512 slots.
    const double cost = (state >> 30) == 0 ? units * 0.12 : (state >> 20 & 0x3FF) * 0.01 - 1.0;
    calls.emplace_back(cost, units);
  }
  for (const Pricing& pricing : pricings) {
    // A new object for each pricing, since a slot's key is the cost or the units and says nothing
    // of the pricing.
    CallAmounts amounts(pricing);
    for (const auto& [cost, units] : calls) {
      std::int64_t want = -7, got = -7;
      const bool wanted = CallAmount(pricing, cost, units, want);
      ASSERT_EQ(amounts.Of(cost, units, got), wanted) << cost << " " << units;
      // The amount is compared only on success; for a refused call just the result has to agree.
      if (wanted) {
        ASSERT_EQ(got, want) << cost << " " << units;
      }
    }
  }
}

TEST(ReportAmountsTest, CentsAsText) {
  struct Case {
    std::int64_t cents;
    const char* text;
  } cases[] = {
      {0, "0.00"},       {5, "0.05"},     {48, "0.48"},     {-150, "-1.50"},
      {100000, "1000.00"}, {-1, "-0.01"}, {std::numeric_limits<std::int64_t>::min(), "-92233720368547758.08"},
  };
  for (const Case& c : cases) {
    // The "x" shows that the text is added behind what the string already holds.
    std::string text = "x";
    AppendCents(text, c.cents);
    EXPECT_EQ(text, std::string("x") + c.text);
  }
}

// Random amounts: the euro figures of each call added up are the total, and
// the text of each is its cents.
TEST(ReportAmountsTest, TalliesAddTheRoundedAmounts) {
  DeviceTotals totals;
  std::int64_t sum = 0;
  unsigned seed = 7;
  for (int i = 0; i < 2000; ++i) {
    seed = seed * 1103515245u + 12345u;
    CallRecord call;
    // Keeps the device within the table, as DeviceTotals uses its distance from kFirstDevice as an
    // index without a check.
    call.device = static_cast<std::uint8_t>(kFirstDevice + seed % kDeviceSlots);
    call.cost = (seed >> 8) % 5000 / 100.0;
    call.duration = 60;
    call.units = 1;
    std::int64_t cents = 0;
    ASSERT_TRUE(CallAmount(Pricing{Currency::kEUR}, call.cost, call.units, cents));
    totals.Add(call, cents);
    sum += cents;
  }
  // Each amount was rounded before it was added, so the sum over devices must match to the cent,
  // with no rounding of its own.
  EXPECT_EQ(totals.Grand().cents, sum);
  EXPECT_EQ(totals.Grand().calls, 2000);
  EXPECT_EQ(totals.Grand().units, 2000);
}

}  // namespace
