#ifndef KOSTBUCH_REPORT_TOTALS_H_
#define KOSTBUCH_REPORT_TOTALS_H_

#include <array>
#include <cstdint>
#include <string>

#include "log/records.h"
#include "report/options.h"

/// Amounts and running totals of the report.

/// The fixed rate of the euro.
inline constexpr double kDmPerEuro = 1.95583;

/// A call's cost (DM) in the report's currency, not rounded: amounts are
/// rounded to the cent, half away from zero, only when written.
inline double InCurrency(double dm, Currency currency) {
  return currency == Currency::kEUR ? dm / kDmPerEuro : dm;
}

/// `amount` with two decimals and a point ("0.48", "-1.50").
void AppendAmount(std::string& out, double amount);

/// Calls, their unrounded cost and their length, summed.
struct Tally {
  std::int64_t calls = 0;
  double cost = 0;
  std::int64_t seconds = 0;
  void Add(double amount, std::int64_t duration) {
    calls += 1;
    cost += amount;
    seconds += duration;
  }
};

/// The devices seen and their totals, kept as the statement's summary
/// keeps them: the name of the latest call taken, costs summed in log
/// order, the grand total summed over the devices 21 to 28.
class DeviceTotals {
 public:
  /// The device has a call in the selection (perhaps one --skip-zero drops).
  void Seen(std::uint8_t device);
  /// A call taken, `amount` in the report's currency.
  void Add(const CallRecord& call, double amount);

  /// Device d's record, or null when it was not seen.
  const DeviceRecord* Find(int device) const;
  /// The grand total in the summary's order.
  Tally Grand() const;

 private:
  std::array<DeviceRecord, kDeviceSlots> records_{};
  std::array<bool, kDeviceSlots> seen_{};
};

#endif  // KOSTBUCH_REPORT_TOTALS_H_
