#include "report/read_calls.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

TEST(ReportLinesTest, JudgeLine) {
  const std::string m = "Gespr\x84" "chsende";
  struct Case {
    std::string line;
    bool marker;
    bool isCall;
    std::string reason;
  } cases[] = {
      {"02.03.95 08:14:05   21 'T' '0', 1 E, 0,12, Dauer 00:00:10 " + m, true, true, ""},
      {"02.03.95 08:14:05   28 'T' " + m, true, true, ""},
      {"02.03.95 08:14:05   21 'T' Verbindung aufgebaut", false, false, ""},
      {"2.3.95 08:14:05   21 'T' " + m, true, false, "fehlerhafte Zeile: kein Datum tt.mm.jj am Anfang"},
      {"12345", false, false, "fehlerhafte Zeile: kein Datum tt.mm.jj am Anfang"},
      {"02.03.95 08:14:05   05 'T' " + m, true, false, "Ger\xC3\xA4t 5 liegt nicht zwischen 21 und 28"},
      {"02.03.95 08:14:05   -1 'T' " + m, true, false, "Ger\xC3\xA4t 255 liegt nicht zwischen 21 und 28"},
      {"02.03.95 08:14:05   2x 'T' " + m, true, false, "Ger\xC3\xA4tenummer ist keine Zahl"},
      {"02.03.95 08:14:05      'T' " + m, true, false, "Ger\xC3\xA4tenummer ist keine Zahl"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const LineVerdict verdict = JudgeLine(c.line, c.marker);
    EXPECT_EQ(verdict.isCall, c.isCall);
    EXPECT_EQ(FaultText(verdict), c.reason);
  }
}

// The day held from the call before is the day of the date read, for
// dates of each size with odd bytes behind them, in runs and alternating.
TEST(ReportLinesTest, CallDaysAsDayOfCall) {
  std::vector<CallRecord> records;
  const char* dates[] = {"950302", "950302", "950303", "", "9503", "95030", "950231", "000229", "990229",
                         "68123\xff", "\xff\xff\xff\xff\xff\xff", "950303", "950302"};
  for (const char* date : dates) {
    for (const char behind : {'\0', '7', '\xff'}) {
      CallRecord record;
      SetText(record.date, std::string(6, behind));
      SetText(record.date, date);
      SetText(record.time, std::string(1, behind));
      records.push_back(record);
    }
  }
  // Generated: runs of a few dates, each byte of each one changed in turn.
  std::uint32_t state = 1995;
  for (int i = 0; i < 20000; ++i) {
    state = state * 1103515245u + 12345u;
    CallRecord record = records[state >> 16 & 7];
    if ((state >> 24 & 3) == 0) record.date.bytes[(state >> 8 & 7) % 6] = static_cast<char>(state >> 4);
    if ((state >> 26 & 7) == 0) record.date.size = static_cast<std::uint8_t>((state >> 12 & 7) % 7);
    records.push_back(record);
  }
  CallDays days;
  for (const CallRecord& record : records)
    ASSERT_EQ(days.DayOf(record), DayOfCall(TextView(record.date))) << TextView(record.date);
}

}  // namespace
