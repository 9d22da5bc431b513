#ifndef KOSTBUCH_REPORT_LISTED_CALLS_H_
#define KOSTBUCH_REPORT_LISTED_CALLS_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "log/records.h"
#include "report/read_calls.h"
#include "report/repeated_text.h"

/// What the text and html reports keep of each device until the log is
/// read besides its calls (kept_calls.h): the names its calls carried.

/// The names a device's calls carried, each with the day it was first seen
/// (kNoDay: a call without a date), in the order they were first seen.
class DeviceNames {
 public:
  void Add(const FixedText<30>& name, int day) {
    // Calls of one name come in runs: the latest name is compared first.
    if (SameText(name, latest_)) return;
    AddOther(name, day);
  }
  bool Empty() const { return seen_.empty(); }
  bool Several() const { return seen_.size() > 1; }
  /// The name of the latest call added; only when not Empty().
  const FixedText<30>& Latest() const { return latest_; }
  /// Each name in quotation marks, from the second on with "ab" and its
  /// day: "Zi.4 J\x84ger", ab 20.03.1995 "Zi.4 Nowak" (code page 850).
  std::string Text() const;

 private:
  struct Seen {
    FixedText<30> name;
    int day;
  };
  void AddOther(const FixedText<30>& name, int day);

  std::vector<Seen> seen_;
  // The name of the latest call added; before the first, a size no name
  // has, which no name matches.
  FixedText<30> latest_ = {31, {}};
};

/// The parties the phone book gives a device's kept calls, one for each
/// call in the order they were kept: 4 bytes a call, each name held once
/// (the book's own, ReportCall::party). Kept only with a phone book.
class PartyList {
 public:
  void Add(const char* party);
  /// The name of the `i`-th call, or null.
  const char* At(std::size_t i) const {
    const std::uint32_t place = i < places_.size() ? places_[i] : 0;
    return place == 0 ? nullptr : names_[place - 1];
  }

 private:
  std::vector<std::uint32_t> places_;  // 0: none, else a place in names_ plus 1
  std::vector<const char*> names_;
  std::unordered_map<const char*, std::uint32_t> known_;
};

#endif  // KOSTBUCH_REPORT_LISTED_CALLS_H_
