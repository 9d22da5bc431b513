#include "report/text_lines.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "report/dates.h"
#include "report/visible.h"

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

// The short way of a kept call's line writes what the long way writes and
// shows, for texts of each size with odd bytes at each place (behind the
// size too), and numbers of each digit count on both sides of its limits;
// kept as printable by PrintableTexts with a real moment vouched for and
// without, and kept without a word on its texts.
TEST(ReportTextLinesTest, KeptCallLineAsTheLongWay) {
  std::vector<CallRecord> records;
  const std::string number = "0612345678901234";
  for (std::size_t size = 0; size <= number.size(); ++size) {
    records.push_back(Call(number.substr(0, size).c_str(), 4, 192));
    for (std::size_t at = 0; at < number.size(); ++at) {
      for (const char odd : {'\x01', '\x1b', '\x7f', '\x80', '\x9f', '\xff', ' ', '~', '"'}) {
        CallRecord record = Call(number.c_str(), 4, 192);
        SetText(record.number, number.substr(0, size));
        record.number.bytes[at] = odd;
        records.push_back(record);
      }
    }
  }
  for (const char* time : {"", "8", "08:05", "08:05:00", "\x1b[2J", "08:0\x84" "00", "23:59:59", "0\x7f:00:00"}) {
    CallRecord record = Call("0612", 1, 1);
    SetText(record.time, "\x01\x02\x03\x04\x05\x06\x07\x08");
    SetText(record.time, time);
    records.push_back(record);
  }
  for (const char* date : {"", "9503", "95030", "950301", "\x01\x02\x03\x04\x05\x06", "9503\x94\x7f",
                           "991231", "000101"}) {
    CallRecord record = Call("0612", 1, 1);
    SetText(record.date, "\x1b\x1b\x1b\x1b\x1b\x1b");
    SetText(record.date, date);
    records.push_back(record);
  }
  const std::int32_t counts[] = {-2147483647 - 1, -10000, -1, 0, 1, 9, 10, 99, 100, 999, 1000, 9999, 10000,
                                 2147483647};
  const std::int64_t amounts[] = {INT64_MIN, -100000000, -99999999, -1000000, -999999, -100, -1, 0, 1, 99, 100,
                                  999999, 1000000, 99999999, 100000000, INT64_MAX};
  std::size_t vouched = 0;
  auto check = [&](const RunningNumberColumn& runningNumber, const CallRecord& record, std::int64_t cents) {
    char expected[kUnitsCallLineRoom];
    const char* end = PutUnitsCallLine(expected, runningNumber.Value(), record, cents);
    std::string want(kKeptCallLineRoom, '?');
    want.resize(static_cast<std::size_t>(
        PutVisibleFrom850(want.data(), std::string_view(expected, static_cast<std::size_t>(end - expected))) -
        want.data()));
    // A moment is vouched for only where the reading would: a day and a
    // real time.
    const bool real = DayOfCall(TextView(record.date)) != kNoDay && IsRealTime(TextView(record.time));
    vouched += real;
    for (const int kind : {0, 1, real ? 2 : 1}) {
      KeptCalls kept;
      kept.Add(record, cents, kind != 0 && PrintableTexts(record, kind == 2));
      std::string room(kKeptCallLineRoom, '?');
      const char* got = PutKeptCallLine(room.data(), runningNumber, *kept.begin());
      EXPECT_EQ(std::string_view(room.data(), static_cast<std::size_t>(got - room.data())), want)
          << runningNumber.Value() << " " << cents << " " << kind;
    }
  };
  RunningNumberColumn seven;
  for (int i = 1; i < 7; ++i) seven.Next();
  RunningNumberColumn large;
  for (int i = 1; i < 100000; ++i) large.Next();
  for (const CallRecord& record : records) {
    SCOPED_TRACE(std::string(TextView(record.date)) + "|" + std::string(TextView(record.time)) + "|" +
                 std::string(TextView(record.number)));
    check(seven, record, 48);
    check(large, record, -48);
  }
  EXPECT_GT(vouched, records.size());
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

// Lines written with the columns held are the lines of PutKeptCallLine:
// one writer for many generated calls whose dates, units and amounts
// repeat, come back after others took their slots, or lie beyond the short
// way, with texts odd now and then.
TEST(ReportTextLinesTest, KeptCallLinesHoldColumnsRight) {
  const char* dates[] = {"950301", "950302", "991231", "000101", "95030", "9503\x01" "1", ""};
  const char* times[] = {"08:05:00", "23:59:59", "08:05", "\x1b[2J\x07:00"};
  const char* numbers[] = {"0612345678", "0612345678901234", "", "06\x84" "1", "110"};
  const std::int64_t amounts[] = {0,       1,        -1,        12,        48,        99,       100,
                                  999999,  -999999,  1000000,   -1000000,  INT64_MIN, INT64_MAX, -1000001};
  KeptCallLines writer;
  RunningNumberColumn runningNumber;
  std::uint32_t state = 1995;
  for (int i = 0; i < 100000; ++i) {
    state = state * 1103515245u + 12345u;
    const std::uint32_t r = state >> 8;
    CallRecord record = Call(numbers[(r & 15) < 12 ? 0 : r % std::size(numbers)], 0, static_cast<std::int32_t>(r % 400000) - 100);
    SetText(record.date, dates[(r >> 4 & 15) < 12 ? (i / 700) % 3 : (r >> 4) % std::size(dates)]);
    SetText(record.time, times[(r >> 8 & 15) < 13 ? 0 : (r >> 8) % std::size(times)]);
    // Units of a short line mostly, now and then any; amounts of a tariff,
    // now and then one beside it or of the table.
    record.units = static_cast<std::int32_t>((r >> 12 & 63) == 0 ? r % 30000 - 10000 : r >> 12 & 31);
    const std::int64_t tariff = record.units * 12 + ((r >> 22 & 3) == 0 ? 1 : 0);
    const std::int64_t cents = (r >> 18 & 15) == 0 ? amounts[(r >> 18) % std::size(amounts)] : tariff;
    KeptCalls kept;
    kept.Add(record, cents, (r >> 24 & 7) != 0 && PrintableTexts(record));
    char expected[kKeptCallLineRoom];
    const std::string_view want(expected, static_cast<std::size_t>(
                                              PutKeptCallLine(expected, runningNumber, *kept.begin()) - expected));
    std::string room(kKeptCallLineRoom, '?');
    const char* end = writer.Put(room.data(), runningNumber, *kept.begin());
    ASSERT_EQ(std::string_view(room.data(), static_cast<std::size_t>(end - room.data())), want) << i;
    runningNumber.Next();
  }
}

TEST(ReportTextLinesTest, PrintableWhereEveryByteOfTheTextsIs) {
  // Each text at each size with one byte of each kind at each place; the
  // bytes behind a text's size are left from a longer text and never count.
  auto printable = [](std::string_view text) {
    for (const char c : text)
      if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7E) return false;
    return true;
  };
  // Every byte value, at every place of every size.
  std::vector<char> odds;
  for (int byte = 0; byte < 256; ++byte) odds.push_back(static_cast<char>(byte));
  const std::string full = "0612345678901234";
  for (int field = 0; field < 3; ++field) {
    const std::size_t most = field == 0 ? 6 : field == 1 ? 8 : 16;
    for (std::size_t size = 0; size <= most; ++size) {
      for (std::size_t at = 0; at <= size; ++at) {
        for (const char odd : odds) {
          std::string text = full.substr(0, size);
          if (at < size) text[at] = odd;
          CallRecord record = Call("0612", 1, 1);
          // Bytes behind the size: odd ones.
          SetText(record.date, std::string(6, '\x1b'));
          SetText(record.time, std::string(8, '\x7f'));
          SetText(record.number, std::string(16, '\x80'));
          SetText(record.date, field == 0 ? text : "950302");
          SetText(record.time, field == 1 ? text : "10:30:00");
          SetText(record.number, field == 2 ? text : "0612");
          EXPECT_EQ(PrintableTexts(record), printable(text)) << field << " " << size << " " << at << " " << int(odd);
          // With a real moment vouched for only the number is looked at.
          if (field == 2) {
            EXPECT_EQ(PrintableTexts(record, true), printable(text)) << size << " " << at;
          }
        }
      }
    }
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
