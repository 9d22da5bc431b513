/*
 * Gathers the distinct names and parties of calls, keeping first-seen order.
 */
#include "report/listed_calls.h"

#include "report/dates.h"
#include "report/title_block.h"

void DeviceNames::AddOther(const FixedText<30>& name, int day) {
  latest_ = name;
  // latest_ is already set, so a returning name becomes the latest without a second entry: A, B, A
  // keeps two.
  for (const Seen& seen : seen_)
    if (SameText(seen.name, name)) return;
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
  // The key is the pointer, not its text. Places start at 1, leaving 0 for a call without a party.
  const auto [found, added] = known_.emplace(party, static_cast<std::uint32_t>(names_.size() + 1));
  if (added) names_.push_back(party);
  places_.push_back(found->second);
}
