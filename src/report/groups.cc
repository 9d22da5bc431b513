#include "report/groups.h"

#include <algorithm>

#include "platform/cp850.h"
#include "report/dates.h"
#include "statement/format.h"

void Grouper::Add(const ReportCall& call) {
  std::string key;
  switch (by_) {
    case GroupBy::kDevice: key = IntToText(call.record.device); break;
    case GroupBy::kNumber: key = Utf8From850(TextView(call.record.number)); break;
    case GroupBy::kMonth: key = IsoMonth(call.day); break;
    case GroupBy::kDay: key = IsoDay(call.day); break;
    case GroupBy::kNone: break;
  }
  GroupRow& row = rows_[key];
  if (row.tally.calls == 0) row.key = key;
  if (by_ == GroupBy::kDevice) row.name = Utf8From850(TextView(call.record.deviceName));
  row.tally.Add(InCurrency(call.record.cost, currency_), call.record.duration);
}

GroupTable Grouper::Table(std::size_t top) const {
  GroupTable table;
  table.by = by_;
  table.top = top;
  for (const auto& [key, row] : rows_) table.rows.push_back(row);
  if (top != 0) {
    std::stable_sort(table.rows.begin(), table.rows.end(),
                     [](const GroupRow& a, const GroupRow& b) { return a.tally.cost > b.tally.cost; });
    if (table.rows.size() > top) table.rows.resize(top);
  }
  for (const GroupRow& row : table.rows) {
    table.total.calls += row.tally.calls;
    table.total.cost += row.tally.cost;
    table.total.seconds += row.tally.seconds;
  }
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
