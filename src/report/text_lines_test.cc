#include "report/text_lines.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

CallRecord Call(const char* number, std::int32_t units, std::int32_t seconds) {
  CallRecord call;
  SetText(call.date, "950301");
  SetText(call.time, "08:05:00");
  SetText(call.number, number);
  call.units = units;
  call.duration = seconds;
  return call;
}

// Units stand under "Einh.", amounts end under "Kosten(DM)" as in the
// statement, every usual line within the margin and 69 columns.
TEST(ReportTextLinesTest, ColumnsLineUp) {
  struct Case {
    const char* what;
    std::string line;
    std::string expected;
  } cases[] = {
      {"header", std::string(kUnitsListingHeader),
       "    LfdNr. Datum     Uhrzeit   Nummer          Einh. Kosten(DM)  L\x84nge"},
      {"call", "", "        1  01.03.95  08:05:00  0612345678          4     0.48   00:03:12"},
      {"call of a full number and many units", "",
       "       12  01.03.95  08:05:00  0612345678901234 9999  1234.56   00:03:12"},
      {"units beyond their column push the rest", "",
       "       12  01.03.95  08:05:00  0612345678901234 12345    -1.50   00:03:12"},
      {"listing total", "", "    Summe: (2 Anrufe)                              6     0.72   00:04:12"},
      {"summary header", "", "    Nummer  Ger\x84t                     Einh. Anrufe  Kosten(DM)  L\x84nge"},
      {"summary row", "", "      21    Telefon Flur                  6     2       0.72   00:04:12"},
      {"a key to column 38 keeps a blank", "",
       "      21    Telefon im Flur des Hauses     6     2       0.72   00:04:12"},
      {"grand total", "", "    Summe:                                6     2       0.72   00:04:12"},
  };
  Tally tally;
  tally.Add(24, 60, 2);
  tally.Add(48, 192, 4);
  AppendUnitsCallLine(cases[1].line, 1, Call("0612345678", 4, 192), 48);
  AppendUnitsCallLine(cases[2].line, 12, Call("0612345678901234", 9999, 192), 123456);
  AppendUnitsCallLine(cases[3].line, 12, Call("0612345678901234", 12345, 192), -150);
  AppendUnitsListingTotal(cases[4].line, tally);
  AppendUnitsHeader(cases[5].line, "Nummer  Ger\x84t");
  AppendUnitsRow(cases[6].line, "      21    Telefon Flur", tally);
  AppendUnitsRow(cases[7].line, "      21    Telefon im Flur des Hauses", tally);
  AppendUnitsRow(cases[8].line, "    Summe:", tally);
  // The line written in place is the line appended.
  char room[kUnitsCallLineRoom];
  const CallRecord widest = Call("0612345678901234", -2147483647 - 1, -2147483647 - 1);
  const std::string wide(room, static_cast<std::size_t>(
                                   PutUnitsCallLine(room, 4294967295u, widest, INT64_MIN) - room));
  std::string appended;
  AppendUnitsCallLine(appended, 4294967295u, widest, INT64_MIN);
  EXPECT_EQ(wide, appended);
  EXPECT_EQ(wide, "     4294967295  01.03.95  08:05:00  0612345678901234 -2147483648 "
                  "-92233720368547758.08   -596523:14:08");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.line, c.expected);
    EXPECT_LE(c.line.size(), c.expected.find("12345") != std::string::npos ? 74u : 73u);
  }
}

// The short way of a kept call's line writes what the long way writes,
// for texts of each size with odd bytes at each place, and numbers of
// each digit count on both sides of its limits.
TEST(ReportTextLinesTest, KeptCallLineAsTheLongWay) {
  std::vector<CallRecord> records;
  const std::string number = "0612345678901234";
  for (std::size_t size = 0; size <= number.size(); ++size) {
    records.push_back(Call(number.substr(0, size).c_str(), 4, 192));
    for (std::size_t at = 0; at < size; ++at) {
      for (const char odd : {'\x01', '\x1b', '\x7f', '\x80', '\x9f', '\xff', ' ', '~', '"'}) {
        CallRecord record = Call(number.substr(0, size).c_str(), 4, 192);
        record.number.bytes[at] = odd;
        records.push_back(record);
      }
    }
  }
  for (const char* time : {"", "8", "08:05", "08:05:00", "\x1b[2J", "08:0\x84" "00"}) {
    CallRecord record = Call("0612", 1, 1);
    SetText(record.time, time);
    records.push_back(record);
  }
  for (const char* date : {"", "9503", "95030", "950301", "\x01\x02\x03\x04\x05\x06", "9503\x94\x7f"}) {
    CallRecord record = Call("0612", 1, 1);
    SetText(record.date, date);
    records.push_back(record);
  }
  const std::int32_t counts[] = {-2147483647 - 1, -10000, -1, 0, 1, 9, 10, 99, 100, 999, 1000, 9999, 10000,
                                 2147483647};
  const std::int64_t amounts[] = {INT64_MIN, -100000000, -99999999, -1000000, -999999, -100, -1, 0, 1, 99, 100,
                                  999999, 1000000, 99999999, 100000000, INT64_MAX};
  auto check = [](const RunningNumberColumn& runningNumber, const CallRecord& record, std::int64_t cents) {
    KeptCalls kept;
    kept.Add(record, cents);
    const KeptCall& call = *kept.begin();
    char expected[kUnitsCallLineRoom];
    const std::string_view want(
        expected,
        static_cast<std::size_t>(PutUnitsCallLine(expected, runningNumber.Value(), record, cents) - expected));
    std::string room(kKeptCallLineRoom, '?');
    const char* end = PutKeptCallLine(room.data(), runningNumber, call);
    EXPECT_EQ(std::string_view(room.data(), static_cast<std::size_t>(end - room.data())), want)
        << runningNumber.Value() << " " << cents;
  };
  RunningNumberColumn seven;
  for (int i = 1; i < 7; ++i) seven.Next();
  for (const CallRecord& record : records) {
    SCOPED_TRACE(std::string(TextView(record.date)) + "|" + std::string(TextView(record.time)) + "|" +
                 std::string(TextView(record.number)));
    check(seven, record, 48);
  }
  for (const std::int32_t units : counts) {
    for (const std::int32_t seconds : counts) {
      CallRecord record = Call("0612345678", units, seconds);
      for (const std::int64_t cents : amounts) check(seven, record, cents);
    }
  }
  // Every amount near the short way's ends and around zero.
  for (const std::int64_t from : {-1000100, -1100, 998900}) {
    for (std::int64_t cents = from; cents <= from + 2200; ++cents) check(seven, Call("0612", 1, 1), cents);
  }
}

// The running number's column, counted up in place, shows what PutInt
// shows, past every carry into a new digit.
TEST(ReportTextLinesTest, RunningNumberColumnCountsUp) {
  RunningNumberColumn column;
  for (std::uint32_t n = 1; n <= 1000100; ++n) {
    char expected[kMaxIntText];
    const std::string_view want(expected, static_cast<std::size_t>(PutInt(expected, n, 4) - expected));
    ASSERT_EQ(column.Value(), n);
    ASSERT_EQ(column.Text(), want);
    char room[16];
    ASSERT_EQ(std::string_view(room, static_cast<std::size_t>(column.Put(room) - room)), want);
    column.Next();
  }
}

}  // namespace
