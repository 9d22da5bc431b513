#include "report/text_lines.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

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

}  // namespace
