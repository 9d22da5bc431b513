#ifndef KOSTBUCH_REPORT_LISTED_CALLS_H_
#define KOSTBUCH_REPORT_LISTED_CALLS_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "log/records.h"
#include "report/read_calls.h"

/// What the text and html reports keep of each call until the log is read:
/// the fields of its listing line and no more, and each device's names.

/// One call of a device's listing: half the bytes of its record.
struct ListedCall {
  std::int64_t cents = 0;
  std::int32_t duration = 0;  // seconds
  std::int32_t units = 0;
  FixedText<6> date;    // yymmdd as the log gives it
  FixedText<8> time;    // as the log gives it
  FixedText<16> number;
};
static_assert(sizeof(ListedCall) <= 56, "a listed call stays 56 bytes");

ListedCall ListCall(const ReportCall& call);

/// The call's fields in a record, for the builders of listing lines.
CallRecord RecordOf(const ListedCall& call);

/// The names a device's calls carried, each with the day it was first seen
/// (kNoDay: a call without a date), in the order they were first seen.
class DeviceNames {
 public:
  void Add(const FixedText<30>& name, int day);
  bool Empty() const { return seen_.empty(); }
  bool Several() const { return seen_.size() > 1; }
  /// The name of the latest call added.
  const FixedText<30>& Latest() const { return seen_[latest_].name; }
  /// Each name in quotation marks, from the second on with "ab" and its
  /// day: "Zi.4 J\x84ger", ab 20.03.1995 "Zi.4 Nowak" (code page 850).
  std::string Text() const;

 private:
  struct Seen {
    FixedText<30> name;
    int day;
  };
  std::vector<Seen> seen_;
  std::size_t latest_ = 0;
};

#endif  // KOSTBUCH_REPORT_LISTED_CALLS_H_
