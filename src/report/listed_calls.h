#ifndef KOSTBUCH_REPORT_LISTED_CALLS_H_
#define KOSTBUCH_REPORT_LISTED_CALLS_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "log/records.h"
#include "report/read_calls.h"

/// What the text and html reports keep of each device until the log is
/// read besides its calls (kept_calls.h): the names its calls carried.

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
