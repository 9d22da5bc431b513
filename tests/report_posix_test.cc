// kostbuch-report on a file system that tells letter case apart, and with
// targets that are no regular files.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "program_runner.h"
#include "report_runner.h"

namespace {

const std::string kCall = "02.03.95 10:30:00   22 'Fax' '0891', 1 Einheiten, 0,12, Dauer 00:00:40 Gespr\x84" "chsende\r\n";
const std::string kCsv =
    "device,device_name,date,time,number,cost,currency,seconds,length,log,line\r\n"
    "22,Fax,1995-03-02,10:30:00,0891,0.12,DM,40,00:00:40,calls.log,1\r\n";

TEST(ReportPathsTest, PathsAreTakenAsWritten) {
  const std::string dir = MakeTempDir();
  WriteFileBytes(dir + "/calls.log", kCall);
  WriteFileBytes(dir + "/out.csv", "old\n");
  // kostbuch would take "out.csv" for "Out.CSV" and "calls.log" for
  // "CALLS.LOG"; the report takes the names as they stand.
  ReportRun run = RunReportProgram({"-f", "csv", "-o", "Out.CSV", "calls.log"}, dir);
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(ReadFileBytes(dir + "/out.csv"), "old\n");
  EXPECT_EQ(ReadFileBytes(dir + "/Out.CSV"), kCsv);
  run = RunReportProgram({"CALLS.LOG"}, dir);
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_EQ(run.err, "kostbuch-report: CALLS.LOG: kann nicht ge\xC3\xB6" "ffnet werden: No such file or directory\n");
}

TEST(ReportPathsTest, DeviceTargetIsWrittenDirectly) {
  const std::string dir = MakeTempDir();
  WriteFileBytes(dir + "/calls.log", kCall);
  const ReportRun run = RunReportProgram({"-f", "csv", "-o", "/dev/null", "calls.log"}, dir);
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.err, "");
  struct stat info;
  ASSERT_EQ(stat("/dev/null", &info), 0);
  EXPECT_TRUE(S_ISCHR(info.st_mode));
}

TEST(ReportPathsTest, FullDeviceIsAWriteError) {
  const std::string dir = MakeTempDir();
  WriteFileBytes(dir + "/calls.log", kCall);
  ReportRun run = RunReportProgram({"-o", "/dev/full", "calls.log"}, dir);
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_EQ(run.err, "kostbuch-report: /dev/full: Schreibfehler: No space left on device\n");
}

}  // namespace
