#include "report/listed_calls.h"

#include "report/dates.h"
#include "report/title_block.h"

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
