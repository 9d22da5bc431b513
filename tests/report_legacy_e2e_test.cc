// The report's --legacy text against the statement kostbuch writes from
// the same log: byte for byte, also with /DZ against --skip-zero.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "program_runner.h"
#include "report_runner.h"

namespace {

// Writes each log to a fresh directory, runs both programs on it there, and takes the file
// kostbuch leaves as the expected value for the report's standard output. No expected text is
// spelled out, so a case needs only a name and a log. Call builds well-formed lines, and both
// tests hand their logs to ExpectSameStatement.
const std::string kMarker = "Gespr\x84" "chsende";

// An empty cost writes "keine Einheiten, " and no amount; otherwise the units are a fixed 3,
// whatever the cost. The Fax call below thus reads "'0891122334', keine Einheiten, Dauer 00:00:40
// " before the marker.
std::string Call(std::string_view date, std::string_view time, std::string_view device,
                 std::string_view name, std::string_view number, std::string_view cost,
                 std::string_view length) {
  std::string line = std::string(date) + " " + std::string(time) + "   " + std::string(device) +
                     " '" + std::string(name) + "' '" + std::string(number) + "', ";
  line += cost.empty() ? std::string("keine Einheiten, ") : "3 Einheiten, " + std::string(cost) + ", ";
  return line + "Dauer " + std::string(length) + " " + kMarker + "\r\n";
}

struct LegacyCase {
  const char* name;
  std::string log;
};

// Runs both programs on the log, with and without leaving out zero costs.
void ExpectSameStatement(const LegacyCase& c) {
  SCOPED_TRACE(c.name);
  const std::string dir = MakeTempDir();
  WriteFileBytes(dir + "/LOG.LOG", c.log);
  for (const bool skipZero : {false, true}) {
    SCOPED_TRACE(skipZero ? "/DZ" : "all calls");
    // A new statement each time: kostbuch asks before replacing one.
    const std::string out = skipZero ? "OUTDZ.TXT" : "OUT.TXT";
    std::vector<std::string> kostbuchArguments = {"/ILOG.LOG", "/O" + out};
    std::vector<std::string> report = {"--legacy", "LOG.LOG"};
    if (skipZero) {
      kostbuchArguments.push_back("/DZ");
      report.push_back("--skip-zero");
    }
    const ProgramResult original = RunKostbuch(kostbuchArguments, {}, dir);
    // A failed ASSERT leaves only this function: the rest of this case is dropped, while the
    // caller goes on to its next log.
    ASSERT_EQ(original.exitCode, 0) << original.output;
    const std::string statement = ReadFileBytes(dir + "/" + out);
    // Two empty texts would match and prove nothing, so kostbuch must write something even for the
    // empty log.
    ASSERT_FALSE(statement.empty());
    const ReportRun run = RunReportProgram(report, dir);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, statement);
  }
}

TEST(ReportLegacyTest, SameBytesAsKostbuch) {
  // Device 21 is "Telefon Flur" first and "Telefon Diele" later, so both programs must treat the
  // change of name alike. Device 24's call has no cost and one of 21's costs 0,00, which puts both
  // a missing and a zero amount before /DZ.
  const LegacyCase cases[] = {
      {"an empty log", ""},
      {"devices out of order, a device with only a free call, bad lines",
       Call("02.03.95", "08:14:05", "23", "B\x81ro Chef", "0301234567", "1,44", "00:09:55") +
           "02.03.95 08:14:05   21 'Telefon Flur' Verbindung '0612345678' aufgebaut\r\n" +
           Call("02.03.95", "09:00:00", "21", "Telefon Flur", "0612345678", "0,48", "00:03:12") +
           "kaputt\r\n" +
           Call("02.03.95", "10:30:00", "24", "Fax", "0891122334", "", "00:00:40") +
           Call("03.03.95", "11:00:00", "05", "Alt", "0301", "0,12", "00:00:10") +
           Call("03.03.95", "12:00:00", "21", "Telefon Diele", "110", "0,00", "00:01:02") +
           Call("31.12.99", "23:59:59", "28", "Modem", "01910", "123456,78", "99:59:59")},
      {"long names and numbers, negative and odd costs, no line end at the end",
       Call("01.01.00", "00:00:00", "22", std::string(40, 'N'), std::string(20, '9'), "0,125", "00:00:01") +
           Call("01.01.00", "00:00:01", "22", "", "", "-1,5", "1:02:15") +
           Call("01.01.00", "00:00:02", "22", "x", "y", "2,675", "00:00:00").substr(0, 70) + " " + kMarker},
  };
  for (const LegacyCase& c : cases) ExpectSameStatement(c);
}

TEST(ReportLegacyTest, SameBytesOnTheExampleLog) {
  const std::string log = ReadFileBytes(std::string(KOSTBUCH_SOURCE_DIR) + "/examples/TELEMAT.LOG");
  // An empty read would only repeat the empty log case.
  ASSERT_FALSE(log.empty());
  ExpectSameStatement({"the example log", log});
}

}  // namespace
