// kostbuch-report with the logs users have: none with a call in it, none
// named, and reports that select nothing.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "program_runner.h"
#include "report_runner.h"

namespace {

const std::string kMarker = "Gespr\x84" "chsende";
const std::string kPlainLine = "01.03.95 08:00:00   21 'Telefon Flur' Verbindung '0612345678' aufgebaut\r\n";
const std::string kCallLine =
    "01.03.95 08:05:00   21 'Telefon Flur' '0612345678', 4 Einheiten, 0,48, Dauer 00:03:12 " + kMarker + "\r\n";

TEST(ReportInputsTest, LogWithoutCallLineIsNamed) {
  const std::string dir = MakeTempDir();
  WriteFileBytes(dir + "/plain.log", kPlainLine + kPlainLine);
  WriteFileBytes(dir + "/calls.log", kCallLine);
  WriteFileBytes(dir + "/out.csv", "old\n");
  struct Case {
    std::vector<std::string> args;
    int exitCode;
    std::string out;
  };
  const Case cases[] = {
      {{"-f", "csv", "-o", "out.csv", "calls.log", "plain.log"}, 0,
       "device,device_name,date,time,number,cost,currency,seconds,length,log,line\r\n"
       "21,Telefon Flur,1995-03-01,08:05:00,0612345678,0.48,DM,192,00:03:12,calls.log,1\r\n"},
      {{"-f", "csv", "-o", "out.csv", "--strict", "calls.log", "plain.log"}, 1, "old\n"},
  };
  for (const Case& c : cases) {
    WriteFileBytes(dir + "/out.csv", "old\n");
    const ReportRun run = RunReportProgram(c.args, dir);
    EXPECT_EQ(run.exitCode, c.exitCode) << c.args[4];
    EXPECT_EQ(run.err, "kostbuch-report: plain.log: keine Anrufzeile gefunden\n");
    EXPECT_EQ(ReadFileBytes(dir + "/out.csv"), c.out);
  }
  // Standard input without a call line is named as such.
  const ReportRun run = RunReportProgram({"-f", "csv"}, dir, kPlainLine);
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.err, "kostbuch-report: -: keine Anrufzeile gefunden\n");
}

TEST(ReportInputsTest, EmptySelectionIsSaid) {
  const std::string dir = MakeTempDir();
  WriteFileBytes(dir + "/calls.log", kCallLine);
  struct Case {
    std::vector<std::string> args;
    std::string said;
  };
  const Case cases[] = {
      {{"--from", "1999-01-01", "calls.log"}, "    keine Anrufe im Zeitraum 1999-01-01 bis ...\n\n"},
      {{"--month", "1995-04", "-g", "device", "calls.log"},
       "    keine Anrufe im Zeitraum 1995-04-01 bis 1995-04-30\n\n"},
      {{"-d", "28", "-f", "html", "calls.log"},
       "<p class=\"empty\">keine Anrufe im Zeitraum \xE2\x80\xA6 bis \xE2\x80\xA6</p>\n"},
  };
  for (const Case& c : cases) {
    const ReportRun run = RunReportProgram(c.args, dir);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_NE(run.out.find(c.said), std::string::npos) << run.out;
  }
  // A report with calls says nothing of the kind.
  const ReportRun run = RunReportProgram({"calls.log"}, dir);
  EXPECT_EQ(run.out.find("keine Anrufe"), std::string::npos) << run.out;
}

}  // namespace
