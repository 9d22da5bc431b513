/*
 * Runs calls through a Grouper and compares its rows, flattened to text, with expected ones. Small
 * hand-made sets check keys, names and sort order; a large generated set is checked against sums
 * kept in a std::map.
 */
#include "report/groups.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "platform/cp850.h"

#include "report/dates.h"

namespace {

struct Call {
  int device;
  const char* name;    // code page 850
  const char* number;  // code page 850
  int day;
  std::int64_t cents;
};

// The calls through a Grouper, each row as "key|name|calls|cost|seconds|units".
std::vector<std::string> Rows(GroupBy by, const std::vector<Call>& calls, std::size_t top = 0) {
  Grouper grouper(by);
  std::int64_t line = 0;
  for (const Call& c : calls) {
    CallRecord record;
    record.device = static_cast<std::uint8_t>(c.device);
    SetText(record.deviceName, c.name);
    SetText(record.number, c.number);
    // Fixed units and duration make both sums follow from the count: three calls give 30 seconds
    // and 6 units.
    record.units = 2;
    record.duration = 10;
    grouper.Add(ReportCall{record, c.day, c.cents, "LOG", ++line});
  }
  std::vector<std::string> rows;
  // The loop keeps the temporary table alive until it ends, and the grouper that its rows read
  // from outlives it.
  for (const GroupRow& row : grouper.Table(top).rows) {
    std::string amount;
    AppendCents(amount, row.tally.cents);
    rows.push_back(row.key + "|" + row.name + "|" + std::to_string(row.tally.calls) + "|" + amount +
                   "|" + std::to_string(row.tally.seconds) + "|" + std::to_string(row.tally.units));
  }
  return rows;
}

TEST(ReportGroupsTest, RowsByKey) {
  const std::vector<Call> calls = {
      {21, "Flur", "0612", 19950302, 12},
      {23, "B\x81ro", "\xB0" "1", 19950302, 24},   // U+2591 in UTF-8 sorts behind U+00C1
      {21, "Flur neu", "\xB5" "1", 19950331, 36},  // U+00C1
      {23, "B\x81ro", "0612", kNoDay, 48},
      {21, "", "0612", 5, 60},                     // no day of the log, but a month "0000-00"
      {22, "Fax", "", 19950401, 72},
  };
  struct Case {
    GroupBy by;
    std::vector<std::string> rows;
  } cases[] = {
      // The latest call's name, also when it is empty.
      {GroupBy::kDevice,
       {"21||3|1.08|30|6", "22|Fax|1|0.72|10|2", "23|B\xC3\xBCro|2|0.72|20|4"}},
      {GroupBy::kNumber,
       {"||1|0.72|10|2", "0612||3|1.20|30|6", "\xC3\x81" "1||1|0.36|10|2",
        "\xE2\x96\x91" "1||1|0.24|10|2"}},
      {GroupBy::kMonth,
       {"||1|0.48|10|2", "0000-00||1|0.60|10|2", "1995-03||3|0.72|30|6", "1995-04||1|0.72|10|2"}},
      {GroupBy::kDay,
       {"||1|0.48|10|2", "0000-00-05||1|0.60|10|2", "1995-03-02||2|0.36|20|4",
        "1995-03-31||1|0.36|10|2", "1995-04-01||1|0.72|10|2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.by));
    EXPECT_EQ(Rows(c.by, calls), c.rows);
  }
  // "0612" costs 12 + 48 + 60 = 120 cents and the empty number 72; the groups of 36 and 24 cents
  // drop out.
  EXPECT_EQ(Rows(GroupBy::kNumber, calls, 2),
            (std::vector<std::string>{"0612||3|1.20|30|6", "||1|0.72|10|2"}));
}

TEST(ReportGroupsTest, DevicesSortAsTheirTexts) {
  // By value, 5 would come first; as text it comes last.
  EXPECT_EQ(Rows(GroupBy::kDevice, {{21, "a", "1", 1, 1}, {5, "b", "1", 1, 2}, {100, "c", "1", 1, 3}}),
            (std::vector<std::string>{"100|c|1|0.03|10|2", "21|a|1|0.01|10|2", "5|b|1|0.02|10|2"}));
}

TEST(ReportGroupsTest, ManyGroupsAgainstAMap) {
  // Enough numbers to fill several blocks and grow the index many times,
  // with equal costs among them; the rows against a map of the same sums.
  std::vector<Call> calls;
  std::vector<std::string> numbers;
  // A fixed seed gives the same calls in every run.
  std::uint32_t seed = 12345;
  const auto next = [&seed] {
    seed = seed * 1103515245 + 12345;
    return seed >> 8;
  };
  for (int i = 0; i < 30000; ++i) {
    // 30000 draws from 20000 values must repeat, so calls both open groups and join existing ones.
    std::string number = std::to_string(next() % 20000);
    if (i % 97 == 0) number += "\x81";  // some beyond ASCII
    numbers.push_back(number);
  }
  // The calls keep pointers into these strings, so they are taken only once `numbers` is complete;
  // a later push_back could move the strings.
  for (const std::string& number : numbers)
    calls.push_back({21, "", number.c_str(), 19950302, static_cast<std::int64_t>(next() % 50)});

  std::map<std::string, std::pair<int, std::int64_t>> sums;
  for (const Call& c : calls) {
    // Keyed by the UTF-8 text, so the map's own order is the order expected of the rows.
    auto& [count, cents] = sums[Utf8From850(c.number)];
    count += 1;
    cents += c.cents;
  }
  std::vector<std::string> byKey;
  for (const auto& [key, sum] : sums) {
    std::string amount;
    AppendCents(amount, sum.second);
    byKey.push_back(key + "||" + std::to_string(sum.first) + "|" + amount + "|" + std::to_string(sum.first * 10) +
                    "|" + std::to_string(sum.first * 2));
  }
  EXPECT_EQ(Rows(GroupBy::kNumber, calls), byKey);

  // The costliest first, equal costs in order of their keys.
  std::vector<std::size_t> ranks(byKey.size());
  for (std::size_t i = 0; i < ranks.size(); ++i) ranks[i] = i;
  std::vector<std::int64_t> cents;
  // Walks the map as the loop for byKey did, so cents[i] belongs to byKey[i].
  for (const auto& [key, sum] : sums) cents.push_back(sum.second);
  // The ranks start in key order and the sort is stable, so equal costs stay in key order.
  std::stable_sort(ranks.begin(), ranks.end(), [&](std::size_t a, std::size_t b) { return cents[a] > cents[b]; });
  // The last value exceeds the number of groups: every row must come, still ordered by cost.
  for (const std::size_t top : {std::size_t{1}, std::size_t{7}, std::size_t{1000}, byKey.size() + 5}) {
    SCOPED_TRACE(top);
    std::vector<std::string> want;
    for (std::size_t i = 0; i < std::min(top, ranks.size()); ++i) want.push_back(byKey[ranks[i]]);
    EXPECT_EQ(Rows(GroupBy::kNumber, calls, top), want);
  }
}

}  // namespace
