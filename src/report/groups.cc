#include "report/groups.h"

#include <algorithm>
#include <cstring>

#include "platform/cp850.h"
#include "report/dates.h"
#include "statement/format.h"

Grouper::Group& Grouper::GroupOf(const ReportCall& call) {
  // The bytes that the key is made of, and nothing else.
  char bytes[sizeof call.record.number.bytes];
  std::string_view source;
  switch (by_) {
    case GroupBy::kDevice: source = std::string_view(reinterpret_cast<const char*>(&call.record.device), 1); break;
    case GroupBy::kNumber: source = TextView(call.record.number); break;
    case GroupBy::kMonth: {
      // Every day of a month gives its key; no day gives a key of its own.
      const int month[2] = {call.day == kNoDay ? 1 : 0, call.day / 100};
      static_assert(sizeof month <= sizeof bytes);
      std::memcpy(bytes, month, sizeof month);
      source = std::string_view(bytes, sizeof month);
      break;
    }
    case GroupBy::kDay:
      std::memcpy(bytes, &call.day, sizeof call.day);
      source = std::string_view(bytes, sizeof call.day);
      break;
    case GroupBy::kNone: break;
  }
  if (const auto found = bySource_.find(source); found != bySource_.end()) return *found->second;

  std::string key;
  switch (by_) {
    case GroupBy::kDevice: key = IntToText(call.record.device); break;
    case GroupBy::kNumber: key = Utf8From850(TextView(call.record.number)); break;
    case GroupBy::kMonth: key = IsoMonth(call.day); break;
    case GroupBy::kDay: key = IsoDay(call.day); break;
    case GroupBy::kNone: break;
  }
  Group& group = groups_[key];
  if (group.row.tally.calls == 0) {
    group.row.key = key;
    // A number's group is named once, by the phone book.
    if (by_ == GroupBy::kNumber && call.party != nullptr) group.row.name = call.party;
  }
  bySource_.emplace(source, &group);
  return group;
}

void Grouper::Add(const ReportCall& call) {
  days_.Add(call.day);
  Group& group = GroupOf(call);
  GroupRow& row = group.row;
  // The latest call's name, converted only when it changes.
  if (by_ == GroupBy::kDevice && TextView(group.name850) != TextView(call.record.deviceName)) {
    group.name850 = call.record.deviceName;
    row.name = Utf8From850(TextView(call.record.deviceName));
  }
  row.tally.Add(call.cents, call.record.duration, call.record.units);
}

GroupTable Grouper::Table(std::size_t top) const {
  GroupTable table;
  table.by = by_;
  table.top = top;
  table.days = days_;
  for (const auto& [key, group] : groups_) table.rows.push_back(group.row);
  if (top != 0) {
    std::stable_sort(table.rows.begin(), table.rows.end(),
                     [](const GroupRow& a, const GroupRow& b) { return a.tally.cents > b.tally.cents; });
    if (table.rows.size() > top) table.rows.resize(top);
  }
  for (const GroupRow& row : table.rows) table.total.Add(row.tally);
  return table;
}

std::string_view GroupTitle(GroupBy by) {
  switch (by) {
    case GroupBy::kDevice: return "Gerät";
    case GroupBy::kNumber: return "Nummer";
    case GroupBy::kMonth: return "Monat";
    case GroupBy::kDay: return "Tag";
    case GroupBy::kNone: break;
  }
  return "";
}

std::string GroupTableTitle(const GroupTable& table) {
  std::string title =
      table.top != 0 ? "Die " + std::to_string(table.top) + " teuersten: " : std::string("Kosten nach ");
  title += GroupTitle(table.by);
  return title;
}
