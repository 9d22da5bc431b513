// kostbuch-report naming the parties called from a phone book, in every
// format, the book's hostile names shown safely.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "program_runner.h"
#include "report_runner.h"

namespace {

// Runs the report on four calls and a small CSV book, then compares whole outputs or telling
// fragments of them. Dir writes the log and the book to a fresh directory, which is also where the
// program runs, so relative names suffice and the runs within a test share the same input. The
// tests cover single calls, groups by number, and last a settings file, masking and a book that is
// refused.
const std::string kMarker = "Gespr\x84" "chsende";
// Each number meets a different rule: 0612345678 has its own entry, 0621555666 fits both 0621* and
// 06215* and takes the longer, 0891 has none, and 0621999 fits only 0621*. kMarker must stay above
// this, as these strings are initialized from top to bottom.
const std::string kLog =
    "01.03.95 08:05:00   21 'Flur' '0612345678', 4 Einheiten, 0,48, Dauer 00:03:12 " + kMarker + "\r\n" +
    "02.03.95 09:00:00   21 'Flur' '0621555666', 1 Einheiten, 0,12, Dauer 00:00:40 " + kMarker + "\r\n" +
    "03.03.95 10:00:00   21 'Flur' '0891', 1 Einheiten, 0,12, Dauer 00:00:10 " + kMarker + "\r\n" +
    "04.03.95 11:00:00   21 'Flur' '0621999', 2 Einheiten, 0,24, Dauer 00:01:00 " + kMarker + "\r\n";

// A whole number, a beginning and a longer one, and a name that would be
// markup, a formula and a terminal's escape.
const std::string kBook =
    "number,name\n"
    "# Familie\n"
    "0612345678,\"Oma Hilde, Flur\"\n"
    "0621*,Mannheim\n"
    "06215*,=<b>S\xC3\xBC" "d</b>\x1B[2J mit einem Namen, der eine Zeile sprengt\n";

// The name as csv shows it, with the escape byte 1B turned into the visible U+241B (E2 90 9B). The
// literal is split because the "d" after \xBC would be read as another hex digit.
const std::string kSud = "=<b>S\xC3\xBC" "d</b>\xE2\x90\x9B[2J mit einem Namen, der eine Zeile sprengt";

std::string Dir() {
  const std::string dir = MakeTempDir();
  WriteFileBytes(dir + "/calls.log", kLog);
  WriteFileBytes(dir + "/book.csv", kBook);
  return dir;
}

TEST(ReportPhoneBookTest, EachFormatNamesTheParty) {
  const std::string dir = Dir();
  ReportRun run = RunReportProgram({"--phonebook", "book.csv", "-f", "csv", "calls.log"}, dir);
  EXPECT_EQ(run.exitCode, 0) << run.err;
  // Names with a comma are quoted, and an apostrophe before the "=" keeps a spreadsheet from
  // taking the name for a formula. A number without an entry leaves the last field empty.
  EXPECT_EQ(run.out,
            "device,device_name,date,time,number,cost,currency,seconds,length,log,line,units,party\r\n"
            "21,Flur,1995-03-01,08:05:00,0612345678,0.48,DM,192,00:03:12,calls.log,1,4,\"Oma Hilde, Flur\"\r\n"
            "21,Flur,1995-03-02,09:00:00,0621555666,0.12,DM,40,00:00:40,calls.log,2,1,\"'" + kSud + "\"\r\n"
            "21,Flur,1995-03-03,10:00:00,0891,0.12,DM,10,00:00:10,calls.log,3,1,\r\n"
            "21,Flur,1995-03-04,11:00:00,0621999,0.24,DM,60,00:01:00,calls.log,4,2,Mannheim\r\n");

  run = RunReportProgram({"--phonebook", "book.csv", "-f", "jsonl", "calls.log"}, dir);
  EXPECT_EQ(run.exitCode, 0) << run.err;
  // JSON takes the name without the apostrophe, and an unknown party is null rather than an empty
  // string.
  const std::vector<std::string> parties = {"\"party\":\"Oma Hilde, Flur\"}",
                                            "\"party\":\"=<b>S\xC3\xBC" "d</b>\xE2\x90\x9B[2J mit",
                                            "\"party\":null}", "\"party\":\"Mannheim\"}"};
  for (const std::string& party : parties) EXPECT_NE(run.out.find(party), std::string::npos) << party;

  // Text: the party on a line of its own under the number, cut at 69 columns.
  run = RunReportProgram({"--phonebook", "book.csv", "calls.log"}, dir);
  EXPECT_EQ(run.exitCode, 0) << run.err;
  // The name starts under the number after 31 blanks, so 38 columns remain: 35 of the name and
  // "...". The two bytes of \xC3\xBC count as one column, and the escape becomes a single "?".
  // Call 3 has no party and gets no extra line.
  EXPECT_NE(run.out.find("        1  01.03.95  08:05:00  0612345678          4     0.48   00:03:12\n"
                         "                               Oma Hilde, Flur\n"
                         "        2  02.03.95  09:00:00  0621555666          1     0.12   00:00:40\n"
                         "                               =<b>S\xC3\xBC" "d</b>?[2J mit einem Namen, de...\n"
                         "        3  03.03.95  10:00:00  0891                1     0.12   00:00:10\n"
                         "        4  04.03.95  11:00:00  0621999             2     0.24   00:01:00\n"
                         "                               Mannheim\n"),
            std::string::npos)
      << run.out;

  // Html: a column of its own, escaped.
  run = RunReportProgram({"--phonebook", "book.csv", "-f", "html", "calls.log"}, dir);
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE(run.out.find("<th>Nummer</th><th>Name</th>"), std::string::npos);
  EXPECT_NE(run.out.find("<td>0621555666</td><td>=&lt;b&gt;S\xC3\xBC" "d&lt;/b&gt;\xE2\x90\x9B[2J mit"),
            std::string::npos);
  // This searches the whole page, so the report's own markup may not use this tag either.
  EXPECT_EQ(run.out.find("<b>"), std::string::npos);
}

TEST(ReportPhoneBookTest, GroupsOfNumbersAreNamed) {
  const std::string dir = Dir();
  ReportRun run = RunReportProgram({"--phonebook", "book.csv", "-g", "number", "-f", "csv", "calls.log"}, dir);
  EXPECT_EQ(run.exitCode, 0) << run.err;
  // Groups are ordered by number as text, not by call: 0621999 precedes 0891 although it was
  // called later.
  EXPECT_EQ(run.out,
            "number,calls,cost,currency,seconds,length,units,party\r\n"
            "0612345678,1,0.48,DM,192,00:03:12,4,\"Oma Hilde, Flur\"\r\n"
            "0621555666,1,0.12,DM,40,00:00:40,1,\"'" + kSud + "\"\r\n"
            "0621999,1,0.24,DM,60,00:01:00,2,Mannheim\r\n"
            "0891,1,0.12,DM,10,00:00:10,1,\r\n");
  run = RunReportProgram({"--phonebook", "book.csv", "-g", "number", "calls.log"}, dir);
  // Here the name shares the row with its number, so it is cut earlier: 10 columns of number, a
  // blank and 23 of name.
  EXPECT_NE(run.out.find("    0612345678 Oma Hilde, Flur            4     1       0.48   00:03:12\n"
                         "    0621555666 =<b>S\xC3\xBC" "d</b>?[2J mit ...     1     1       0.12   00:00:40\n"),
            std::string::npos)
      << run.out;
  run = RunReportProgram({"--phonebook", "book.csv", "-g", "number", "-f", "json", "calls.log"}, dir);
  EXPECT_NE(run.out.find("\"units\":1,\"currency\":\"DM\",\"party\":null}"), std::string::npos) << run.out;
}

TEST(ReportPhoneBookTest, FromTheSettingsFileAndWrongBooks) {
  const std::string dir = Dir();
  WriteFileBytes(dir + "/report.ini", "phonebook = book.csv\nformat = jsonl\n");
  ReportRun run = RunReportProgram({"--config", "report.ini", "calls.log"}, dir);
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE(run.out.find("\"party\":\"Mannheim\"}"), std::string::npos) << run.out;

  // Masked numbers keep their parties hidden too.
  run = RunReportProgram({"--config", "report.ini", "--mask", "3", "calls.log"}, dir);
  EXPECT_EQ(run.exitCode, 0) << run.err;
  // The run before, with the same settings but no mask, did print this name, so its absence comes
  // from --mask.
  EXPECT_EQ(run.out.find("Mannheim"), std::string::npos) << run.out;

  WriteFileBytes(dir + "/bad.csv", "0612,Oma\n0612,Opa\n");
  run = RunReportProgram({"--phonebook", "bad.csv", "-o", "out.csv", "calls.log"}, dir);
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_EQ(run.err, "kostbuch-report: bad.csv:2: 0612 steht schon in Zeile 1\n");
  EXPECT_FALSE(FileExistsOnDisk(dir + "/out.csv"));
}

}  // namespace
