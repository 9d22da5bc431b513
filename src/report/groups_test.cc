#include "report/groups.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "report/dates.h"

namespace {

struct Call {
  int device;
  const char* name;    // code page 850
  const char* number;  // code page 850
  int day;
  double cost;
};

// The calls through a Grouper, each row as "key|name|calls|cost|seconds".
std::vector<std::string> Rows(GroupBy by, const std::vector<Call>& calls, std::size_t top = 0) {
  Grouper grouper(by, Currency::kDM);
  std::int64_t line = 0;
  for (const Call& c : calls) {
    CallRecord record;
    record.device = static_cast<std::uint8_t>(c.device);
    SetText(record.deviceName, c.name);
    SetText(record.number, c.number);
    record.cost = c.cost;
    record.duration = 10;
    grouper.Add(ReportCall{record, c.day, "LOG", ++line});
  }
  std::vector<std::string> rows;
  for (const GroupRow& row : grouper.Table(top).rows)
    rows.push_back(row.key + "|" + row.name + "|" + std::to_string(row.tally.calls) + "|" +
                   std::to_string(row.tally.cost) + "|" + std::to_string(row.tally.seconds));
  return rows;
}

TEST(ReportGroupsTest, RowsByKey) {
  const std::vector<Call> calls = {
      {21, "Flur", "0612", 19950302, 0.12},
      {23, "B\x81ro", "\xB0" "1", 19950302, 0.24},   // U+2591 in UTF-8 sorts behind U+00C1
      {21, "Flur neu", "\xB5" "1", 19950331, 0.36},  // U+00C1
      {23, "B\x81ro", "0612", kNoDay, 0.48},
      {21, "", "0612", 5, 0.60},                     // no day of the log, but a month "0000-00"
      {22, "Fax", "", 19950401, 0.72},
  };
  struct Case {
    GroupBy by;
    std::vector<std::string> rows;
  } cases[] = {
      // The latest call's name, also when it is empty.
      {GroupBy::kDevice,
       {"21||3|1.080000|30", "22|Fax|1|0.720000|10", "23|B\xC3\xBCro|2|0.720000|20"}},
      {GroupBy::kNumber,
       {"||1|0.720000|10", "0612||3|1.200000|30", "\xC3\x81" "1||1|0.360000|10",
        "\xE2\x96\x91" "1||1|0.240000|10"}},
      {GroupBy::kMonth,
       {"||1|0.480000|10", "0000-00||1|0.600000|10", "1995-03||3|0.720000|30", "1995-04||1|0.720000|10"}},
      {GroupBy::kDay,
       {"||1|0.480000|10", "0000-00-05||1|0.600000|10", "1995-03-02||2|0.360000|20",
        "1995-03-31||1|0.360000|10", "1995-04-01||1|0.720000|10"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.by));
    EXPECT_EQ(Rows(c.by, calls), c.rows);
  }
  EXPECT_EQ(Rows(GroupBy::kNumber, calls, 2),
            (std::vector<std::string>{"0612||3|1.200000|30", "||1|0.720000|10"}));
}

}  // namespace
