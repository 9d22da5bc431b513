#include "report/listed_calls.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "report/dates.h"

namespace {

TEST(ReportDeviceNamesTest, EachNameFromTheDayFirstSeen) {
  const struct {
    const char* what;
    std::vector<std::pair<std::string, int>> calls;  // name, day
    std::string text;
    std::string latest;
  } cases[] = {
      {"one name", {{"Fax", 19950301}, {"Fax", 19950302}}, "\"Fax\"", "Fax"},
      {"a tenant change",
       {{"Zi.4 J\x84ger", 19950310}, {"Zi.4 Nowak", 19950320}, {"Zi.4 Nowak", 19950325}},
       "\"Zi.4 J\x84ger\", ab 20.03.1995 \"Zi.4 Nowak\"", "Zi.4 Nowak"},
      {"a name back again is not new",
       {{"A", 19950301}, {"B", 19950305}, {"A", 19950310}},
       "\"A\", ab 05.03.1995 \"B\"", "A"},
      {"three names", {{"A", 19950301}, {"B", 19950401}, {"C", 19950501}},
       "\"A\", ab 01.04.1995 \"B\", ab 01.05.1995 \"C\"", "C"},
      {"a call without a date", {{"A", 19950301}, {"B", kNoDay}}, "\"A\", \"B\"", "B"},
      {"an empty name", {{"", 19950301}, {"Flur", 19950302}}, "\"\", ab 02.03.1995 \"Flur\"", "Flur"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    DeviceNames names;
    EXPECT_TRUE(names.Empty());
    for (const auto& [name, day] : c.calls) {
      FixedText<30> text;
      SetText(text, name);
      names.Add(text, day);
    }
    EXPECT_EQ(names.Text(), c.text);
    EXPECT_EQ(TextView(names.Latest()), c.latest);
    EXPECT_EQ(names.Several(), c.text.find(", ") != std::string::npos);
  }
}

TEST(ReportListedCallTest, KeepsTheFieldsOfItsLine) {
  CallRecord record;
  record.device = 24;
  SetText(record.date, "950320");
  SetText(record.time, "09:00:00");
  SetText(record.number, "0612345678901234");
  record.duration = 40;
  record.units = 3;
  record.cost = 0.36;
  const ListedCall listed = ListCall(ReportCall{record, 19950320, 39, "a.log", 2});
  const CallRecord back = RecordOf(listed);
  EXPECT_EQ(listed.cents, 39);
  EXPECT_EQ(TextView(back.date), "950320");
  EXPECT_EQ(TextView(back.time), "09:00:00");
  EXPECT_EQ(TextView(back.number), "0612345678901234");
  EXPECT_EQ(back.duration, 40);
  EXPECT_EQ(back.units, 3);
  EXPECT_DOUBLE_EQ(back.cost, 0.39);
}

}  // namespace
