#ifndef KOSTBUCH_REPORT_TOTALS_H_
#define KOSTBUCH_REPORT_TOTALS_H_

#include <array>
#include <bit>
#include <cstdint>
#include <limits>
#include <string>

#include "log/records.h"
#include "report/options.h"

/// Amounts of the report, held in whole cents (pfennig) of its currency. A
/// call's amount is rounded once, half away from zero; every total is the
/// sum of the amounts it stands for, so a report's lines add up to its
/// totals in every format.

/// The fixed rate of the euro.
inline constexpr double kDmPerEuro = 1.95583;

/// The largest amount of one call, in cents: sums of billions of calls
/// stay exact in 64 bits.
inline constexpr std::int64_t kMaxCallCents = 1'000'000'000'000;

/// `x` rounded to a whole number, half away from zero. A decimal half that
/// binary misses (0.145 * 100 is 14.4999...) counts as a half.
std::int64_t RoundHalfAway(double x);

/// How a call's amount is made: its logged cost (DM) in the currency, or
/// its units times a price; then a markup. Fixed for the run.
struct Pricing {
  Currency currency = Currency::kDM;
  std::int64_t unitPrice = -1;  // in 1/10000 of the currency; -1: the logged cost
  std::int32_t markup = 0;      // in 1/100 percent: 1000 is 10 %
};

/// The amount of one call in cents; false when it is no number or beyond
/// kMaxCallCents.
bool CallAmount(const Pricing& pricing, double costDm, std::int32_t units, std::int64_t& cents);

/// CallAmount for the calls of a run, most amounts worked out once: a log
/// holds few costs (units times a tariff), and with the pricing fixed an
/// amount depends on the cost alone, or on the units alone with a unit
/// price.
class CallAmounts {
 public:
  explicit CallAmounts(const Pricing& pricing) : pricing_(pricing) {}
  /// CallAmount(pricing, costDm, units, cents).
  bool Of(double costDm, std::int32_t units, std::int64_t& cents) {
    // The key is exact: a double holds every count of units. Keys that
    // compare equal have one amount (a cost of 0.0 and of -0.0 are both 0);
    // NaN, which has no amount, compares equal to nothing, the empty
    // slots' NaN included.
    const double key = pricing_.unitPrice >= 0 ? static_cast<double>(units) : costDm;
    Slot& slot = slots_[(std::bit_cast<std::uint64_t>(key) * 0x9E3779B97F4A7C15u) >> (64 - kSlotBits)];
    if (slot.key == key) {
      cents = slot.cents;
      return true;
    }
    if (!CallAmount(pricing_, costDm, units, cents)) return false;
    slot = Slot{key, cents};
    return true;
  }

 private:
  static constexpr int kSlotBits = 9;
  struct Slot {
    double key = std::numeric_limits<double>::quiet_NaN();
    std::int64_t cents = 0;
  };
  Pricing pricing_;
  std::array<Slot, std::size_t{1} << kSlotBits> slots_{};
};

/// `cents` as currency units with two decimals and a point ("0.48",
/// "-1.50"), no fill.
void AppendCents(std::string& out, std::int64_t cents);

/// The same at `out`; needs kMaxCentsText chars. Gives the end.
inline constexpr std::size_t kMaxCentsText = 24;
char* PutCents(char* out, std::int64_t cents);

/// Calls, their amounts, length and units, summed.
struct Tally {
  std::int64_t calls = 0;
  std::int64_t cents = 0;
  std::int64_t seconds = 0;
  std::int64_t units = 0;
  void Add(std::int64_t amount, std::int64_t duration, std::int64_t callUnits) {
    calls += 1;
    cents += amount;
    seconds += duration;
    units += callUnits;
  }
  void Add(const Tally& other) {
    calls += other.calls;
    cents += other.cents;
    seconds += other.seconds;
    units += other.units;
  }
};

/// One device of the report: the name of its latest call taken and its
/// totals.
struct DeviceTotal {
  std::uint8_t device = 0;
  FixedText<30> name;
  Tally tally;
};

/// The devices seen and their totals; the grand total is their sum.
class DeviceTotals {
 public:
  /// The device has a call in the selection (perhaps one --skip-zero drops).
  void Seen(std::uint8_t device);
  /// A call taken, with its amount in cents.
  void Add(const CallRecord& call, std::int64_t cents);

  /// Device d's totals, or null when it was not seen.
  const DeviceTotal* Find(int device) const;
  Tally Grand() const;

 private:
  std::array<DeviceTotal, kDeviceSlots> totals_{};
  std::array<bool, kDeviceSlots> seen_{};
};

#endif  // KOSTBUCH_REPORT_TOTALS_H_
