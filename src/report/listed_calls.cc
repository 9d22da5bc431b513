#include "report/listed_calls.h"

#include "report/dates.h"
#include "report/title_block.h"

ListedCall ListCall(const ReportCall& call) {
  ListedCall listed;
  listed.cents = call.cents;
  listed.duration = call.record.duration;
  listed.units = call.record.units;
  listed.date = call.record.date;
  listed.time = call.record.time;
  listed.number = call.record.number;
  return listed;
}

CallRecord RecordOf(const ListedCall& call) {
  CallRecord record;
  record.date = call.date;
  record.time = call.time;
  record.number = call.number;
  record.duration = call.duration;
  record.units = call.units;
  record.cost = static_cast<double>(call.cents) / 100;
  return record;
}

void DeviceNames::Add(const FixedText<30>& name, int day) {
  // Calls of one name come in runs: the latest name is compared first.
  if (!seen_.empty() && TextView(seen_[latest_].name) == TextView(name)) return;
  for (std::size_t i = 0; i < seen_.size(); ++i) {
    if (TextView(seen_[i].name) == TextView(name)) {
      latest_ = i;
      return;
    }
  }
  latest_ = seen_.size();
  seen_.push_back({name, day});
}

std::string DeviceNames::Text() const {
  std::string text;
  for (std::size_t i = 0; i < seen_.size(); ++i) {
    if (i != 0) {
      text += ", ";
      if (seen_[i].day != kNoDay) text += "ab " + GermanDate(seen_[i].day) + " ";
    }
    text += '"';
    text += TextView(seen_[i].name);
    text += '"';
  }
  return text;
}
