#ifndef KOSTBUCH_REPORT_SELECTION_H_
#define KOSTBUCH_REPORT_SELECTION_H_

#include <bitset>
#include <string>
#include <string_view>

#include "log/records.h"
#include "report/dates.h"

/// A set of devices: bit d - kFirstDevice stands for device d.
using DeviceSet = std::bitset<kDeviceSlots>;

/// Which calls a report takes. Every part narrows the choice; the default
/// takes every call.
struct Selection {
  int firstDay = 0;         // yyyymmdd, inclusive
  int lastDay = 99999999;   // yyyymmdd, inclusive
  bool datesLimited = false;  // a date option was given
  DeviceSet devices = DeviceSet().set();  // the devices taken
  std::string numberPrefix;     // code page 850; the called number begins so
  bool skipZero = false;        // calls that cost 0.00 are left out

  /// Whether Choose takes every call of a table device: no part narrows.
  bool TakesEveryCall() const {
    return !datesLimited && devices.all() && numberPrefix.empty() && !skipZero;
  }
  /// Whether calls of `device` are taken: one of the table's, and chosen.
  bool TakesDevice(int device) const {
    return IsTableDevice(device) && devices.test(static_cast<std::size_t>(device - kFirstDevice));
  }
};

enum class Choice {
  kOut,          // not selected
  kIn,           // selected
  kSkippedZero,  // selected but for its cost of zero, which --skip-zero drops
};

/// The choice for one call of the given day (DayOfCall). A call whose date
/// is no day is taken only when no date option was given. Zero is the
/// exact value: -0.0 is dropped as well, 0.001 is kept.
Choice Choose(const Selection& selection, const CallRecord& call, int day);

/// "keine Anrufe im Zeitraum 1995-03-01 bis 1995-03-31": what a report
/// that selected no call says, `open` standing for an end no option set.
std::string NoCallsText(const Selection& selection, std::string_view open);

#endif  // KOSTBUCH_REPORT_SELECTION_H_
