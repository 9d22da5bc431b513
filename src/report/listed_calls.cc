#include "report/listed_calls.h"

#include "report/dates.h"
#include "report/repeated_text.h"
#include "report/title_block.h"

void DeviceNames::Add(const FixedText<30>& name, int day) {
  // Calls of one name come in runs: the latest name is compared first.
  if (!seen_.empty() && SameText(seen_[latest_].name, name)) return;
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

void PartyList::Add(const char* party) {
  if (party == nullptr) return places_.push_back(0);
  const auto [found, added] = known_.emplace(party, static_cast<std::uint32_t>(names_.size() + 1));
  if (added) names_.push_back(party);
  places_.push_back(found->second);
}
