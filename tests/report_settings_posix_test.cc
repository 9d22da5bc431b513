// kostbuch-report with a household's settings file, found where the XDG
// rules put it, as a user at a shell has it.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "program_runner.h"
#include "report_runner.h"

namespace {

const std::string kCall =
    "02.03.95 10:30:00   22 'Fax' '0891', 1 Einheiten, 0,12, Dauer 00:00:40 Gespr\x84" "chsende\r\n";
const std::string kHeader = "device,device_name,date,time,number,cost,currency,seconds,length,log,line,units\r\n";

std::string Folder(const std::string& path) {
  mkdir(path.c_str(), 0777);
  return path;
}

TEST(ReportSettingsFileTest, FoundByXdgElseHomeAndOverridden) {
  const std::string dir = MakeTempDir();
  WriteFileBytes(dir + "/calls.log", kCall);
  const std::string settings = "# Haushalt\nlog = " + dir + "/calls.log\nformat = csv\ncurrency = eur\n";
  WriteFileBytes(Folder(Folder(Folder(dir + "/home") + "/.config") + "/kostbuch") + "/report.ini", settings);
  WriteFileBytes(Folder(Folder(dir + "/xdg") + "/kostbuch") + "/report.ini", "format = json\n");
  const std::string euroRow = "22,Fax,1995-03-02,10:30:00,0891,0.06,EUR,40,00:00:40," + dir + "/calls.log,1,1\r\n";

  // No XDG_CONFIG_HOME: the file under HOME.
  ReportRun run = RunReportProgram({}, dir, {}, {{"XDG_CONFIG_HOME", std::nullopt}, {"HOME", dir + "/home"}});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, kHeader + euroRow);

  // The command line wins, value by value and for the logs.
  WriteFileBytes(dir + "/other.log", kCall);
  run = RunReportProgram({"-c", "DM", "other.log"}, dir, {},
                         {{"XDG_CONFIG_HOME", std::nullopt}, {"HOME", dir + "/home"}});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, kHeader + "22,Fax,1995-03-02,10:30:00,0891,0.12,DM,40,00:00:40,other.log,1,1\r\n");

  // XDG_CONFIG_HOME before HOME: its file names no log, so one is needed.
  run = RunReportProgram({"calls.log"}, dir, {}, {{"XDG_CONFIG_HOME", dir + "/xdg"}, {"HOME", dir + "/home"}});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_TRUE(run.out.starts_with("{")) << run.out;

  // --no-config reads none; --config reads the one named.
  run = RunReportProgram({"--no-config", "-f", "csv", "calls.log"}, dir, {},
                         {{"XDG_CONFIG_HOME", std::nullopt}, {"HOME", dir + "/home"}});
  EXPECT_EQ(run.out, kHeader + "22,Fax,1995-03-02,10:30:00,0891,0.12,DM,40,00:00:40,calls.log,1,1\r\n");
  run = RunReportProgram({"--config", dir + "/home/.config/kostbuch/report.ini"}, dir, {},
                         {{"XDG_CONFIG_HOME", dir + "/xdg"}});
  EXPECT_EQ(run.out, kHeader + euroRow);
}

TEST(ReportSettingsFileTest, WrongSettingStopsTheRunAtItsLine) {
  const std::string dir = MakeTempDir();
  WriteFileBytes(dir + "/calls.log", kCall);
  const std::string path = Folder(Folder(dir + "/xdg") + "/kostbuch") + "/report.ini";
  struct Case {
    std::string text;
    std::vector<std::string> args;
    int exitCode;
    std::string err;
  };
  const Case cases[] = {
      {"currency = EUR\nwaehrung = EUR\n", {"calls.log"}, 2,
       "kostbuch-report: " + path + ":2: unbekannte Einstellung: waehrung\n"
       "kostbuch-report: \"kostbuch-report --help\" zeigt alle Optionen.\n"},
      {"\n; Euro\ncurrency = YEN\n", {"calls.log"}, 2,
       "kostbuch-report: " + path + ":3: unbekannte W\xC3\xA4hrung: YEN (DM, EUR)\n"
       "kostbuch-report: \"kostbuch-report --help\" zeigt alle Optionen.\n"},
      // The command line's value is the one used, and the file's is not read.
      {"format = pdf\n", {"--no-config", "-f", "csv", "calls.log"}, 0, ""},
      {"", {"--config", "fehlt.ini", "calls.log"}, 2,
       "kostbuch-report: fehlt.ini: Einstellungsdatei nicht gefunden\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    WriteFileBytes(path, c.text);
    const ReportRun run = RunReportProgram(c.args, dir, {}, {{"XDG_CONFIG_HOME", dir + "/xdg"}});
    EXPECT_EQ(run.exitCode, c.exitCode);
    EXPECT_EQ(run.err, c.err);
  }
}

}  // namespace
