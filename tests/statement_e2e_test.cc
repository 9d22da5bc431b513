// The built program on small invented logs: the whole statement file and the
// whole console output, byte for byte.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "program_runner.h"
#include "expected_statement.h"

namespace {

// Ends the console output of a run that got through; the failing runs below expect other last
// lines.
const std::string kClosingPause = "Weiter mit Taste...\r\n";

// A call-end line; an empty cost writes a call without charge ("keine").
std::string LogCall(std::string_view date, std::string_view time, int device,
                    std::string_view name, std::string_view number,
                    std::string_view cost, std::string_view length) {
  // The views are turned into strings because + doesn't join a string and a string_view here.
  std::string line = std::string(date) + " " + std::string(time) + "   " +
                     std::to_string(device) + " '" + std::string(name) +
                     "' '" + std::string(number) + "', ";
  if (cost.empty()) {
    line += "keine Einheiten, ";
  } else {
    // The count is 3 whatever the cost. The statement has no column for units, so the number
    // doesn't show in the expected files.
    line += "3 Einheiten, " + std::string(cost) + ", ";
  }
  line += "Dauer " + std::string(length) + " Gespr\x84" "chsende\r\n";
  return line;
}

// Console output while the log is read. The line of dots is ended even when it has none, which
// leaves an empty line. The counts expected below fit one dot for every 50 log lines: 29 lines
// give 0, 59 give 1 and 10000 give 200.
std::string ReadingPart(const std::string& log, int dots) {
  return "Lese Daten aus Datei " + log + " ...\r\n" + std::string(dots, '.') +
         "\r\nEnde einlesen\r\n\r\n";
}

// `devices` holds each device's console line after "Ger\x84t ": number, blank
// and its dots.
std::string WritingPart(const std::string& out,
                        const std::vector<std::string>& devices) {
  // Console output while the statement is written. With no devices the device lines drop out, but
  // both headings and the closing word remain, as the empty log shows.
  std::string text = "Schreibe Statistik in Datei " + out +
                     "\r\nSchreibe Ger\x84testatistik...\r\n";
  for (const auto& device : devices) text += "Ger\x84t " + device + "\r\n";
  return text + "\r\nSchreibe Gesamtstatistik...\r\n\r\nFertig!\r\n";
}

// What one run leaves to compare: its console output with the exit code, and the bytes of the
// statement file.
struct LogRun {
  ProgramResult result;
  std::string statement;
};

// Runs the program on `log` in a fresh folder, with `options` after the two file arguments.
// OUT.TXT can't exist there yet, so no overwrite question comes and no keys need to be supplied.
// The file names are relative, which keeps the temporary path out of the expected console text.
LogRun RunOnLog(const std::string& log, std::vector<std::string> options = {}) {
  const std::string dir = MakeTempDir();
  WriteFileBytes(dir + "/LOG.LOG", log);
  std::vector<std::string> args = {"/ILOG.LOG", "/OOUT.TXT"};
  args.insert(args.end(), options.begin(), options.end());
  LogRun run;
  run.result = RunKostbuch(args, {}, dir);
  run.statement = ReadFileBytes(dir + "/OUT.TXT");
  return run;
}

// The log has the devices in the order 27, 22, 27, and the statement must sort them by number
// while keeping the calls of 27 in log order. The line about a connection being set up is no call
// end and mustn't count, so three calls remain.
TEST(StatementEndToEndTest, TwoDevicesOutOfOrderInTheLog) {
  const LogRun run = RunOnLog(
      LogCall("01.03.95", "09:15:02", 27, "Fax", "0123456789", "0,24",
              "00:01:35") +
      "01.03.95 09:20:00 Verbindung aufgebaut\r\n" +
      LogCall("01.03.95", "14:40:37", 22, "Telefon Flur", "012345678901",
              "1,92", "00:12:34") +
      LogCall("02.03.95", "08:05:11", 27, "Fax", "110", "", "00:00:41"));

  EXPECT_EQ(run.result.exitCode, 0);
  // Neither device has enough calls for a dot, so each device line ends with the blank after its
  // number.
  EXPECT_EQ(run.result.output,
            std::string(kBanner) + ReadingPart("LOG.LOG", 0) +
                WritingPart("OUT.TXT", {"22 ", "27 "}) + kClosingPause);
  // The call without charge is listed at 0.00 and still adds its time: 1:35 + 0:41 = 2:16 for
  // device 27. Over both devices that makes 1.92 + 0.24 = 2.16 and 12:34 + 2:16 = 14:50.
  EXPECT_EQ(
      run.statement,
      Lines({
          "    Ger\x84t: 22 \"Telefon Flur\"",
          kRuleEq,
          kListingHeader,
          kRuleMinus,
          "        1  01.03.95  14:40:37  012345678901              1.92   00:12:34",
          kRuleMinus,
          "    Summe: (1 Anrufe)                                    1.92   00:12:34",
          kRuleEq,
          "",
          "    Ger\x84t: 27 \"Fax\"",
          kRuleEq,
          kListingHeader,
          kRuleMinus,
          "        1  01.03.95  09:15:02  0123456789                0.24   00:01:35",
          "        2  02.03.95  08:05:11  110                       0.00   00:00:41",
          kRuleMinus,
          "    Summe: (2 Anrufe)                                    0.24   00:02:16",
          kRuleEq,
          "",
          kSummaryTitleLine,
          kRuleEq,
          kSummaryHeader,
          kRuleMinus,
          "      22    Telefon Flur                        1       1.92   00:12:34",
          "      27    Fax                                 2       0.24   00:02:16",
          kRuleMinus,
          "    Summe:                                      3       2.16   00:14:50",
          kRuleEq,
          kClosing,
      }));
}

// With /DZ calls without charge are left out of listings, counts and times. Device 23 has no
// others, yet it keeps its section and its summary line, both with an empty name and zero sums.
// Device 21 keeps one of its two calls.
TEST(StatementEndToEndTest, SkippedZeroCostLeavesAnEmptyDeviceSection) {
  const LogRun run = RunOnLog(
      LogCall("01.03.95", "09:15:02", 23, "Modem", "0190", "", "00:03:00") +
          LogCall("01.03.95", "10:00:00", 21, "Telefon", "0123", "0,36",
                  "00:02:15") +
          LogCall("01.03.95", "11:00:00", 21, "Telefon", "0456", "",
                  "00:00:40") +
          LogCall("02.03.95", "12:00:00", 23, "Modem", "0190", "", "00:01:00"),
      {"/DZ"});

  EXPECT_EQ(run.result.exitCode, 0);
  EXPECT_EQ(run.result.output,
            std::string(kBanner) + ReadingPart("LOG.LOG", 0) +
                WritingPart("OUT.TXT", {"21 ", "23 "}) + kClosingPause);
  // In the section of device 23 the two minus rules stand directly under each other, as no call
  // line comes between them.
  EXPECT_EQ(
      run.statement,
      Lines({
          "    Ger\x84t: 21 \"Telefon\"",
          kRuleEq,
          kListingHeader,
          kRuleMinus,
          "        1  01.03.95  10:00:00  0123                      0.36   00:02:15",
          kRuleMinus,
          "    Summe: (1 Anrufe)                                    0.36   00:02:15",
          kRuleEq,
          "",
          "    Ger\x84t: 23 \"\"",
          kRuleEq,
          kListingHeader,
          kRuleMinus,
          kRuleMinus,
          "    Summe: (0 Anrufe)                                    0.00   00:00:00",
          kRuleEq,
          "",
          kSummaryTitleLine,
          kRuleEq,
          kSummaryHeader,
          kRuleMinus,
          "      21    Telefon                             1       0.36   00:02:15",
          "      23                                        0       0.00   00:00:00",
          kRuleMinus,
          "    Summe:                                      1       0.36   00:02:15",
          kRuleEq,
          kClosing,
      }));
}

// With no calls there is no device section; the summary still comes, with its frame and a zero
// total, and the run counts as a success.
TEST(StatementEndToEndTest, EmptyLogGivesTheSummaryAlone) {
  const LogRun run = RunOnLog("");
  EXPECT_EQ(run.result.exitCode, 0);
  EXPECT_EQ(run.result.output, std::string(kBanner) + ReadingPart("LOG.LOG", 0) +
                                   WritingPart("OUT.TXT", {}) + kClosingPause);
  EXPECT_EQ(
      run.statement,
      Lines({
          kSummaryTitleLine,
          kRuleEq,
          kSummaryHeader,
          kRuleMinus,
          kRuleMinus,
          "    Summe:                                      0       0.00   00:00:00",
          kRuleEq,
          kClosing,
      }));
}

// One call line of the statement for running number `n`.
std::string StatementCallLine(int n, std::string_view rest) {
  // Numbers up to 9999 are set flush right in four places. 10000 takes five and moves the rest of
  // its line one place to the right, which the long listing below relies on.
  char number[32];
  std::snprintf(number, sizeof number, "     %4d  ", n);
  return number + std::string(rest);
}

TEST(StatementEndToEndTest, ProgressDotsOfLongListings) {
  // Reading and writing count their dots apart: 29 calls give none while reading but one while
  // writing, and 59 give one and two.
  const struct {
    int calls;
    int readingDots;
    const char* deviceLine;
  } cases[] = {{29, 0, "26 ."}, {59, 1, "26 .."}};
  for (const auto& c : cases) {
    std::string log;
    std::vector<std::string> expected = {"    Ger\x84t: 26 \"ISDN\"", kRuleEq,
                                         kListingHeader, kRuleMinus};
    // The log and the expected listing grow together, so the running number in each line matches
    // its call.
    for (int i = 1; i <= c.calls; ++i) {
      log += LogCall("24.12.96", "18:00:00", 26, "ISDN", "030123", "0,10",
                     "00:01:00");
      expected.push_back(StatementCallLine(
          i, "24.12.96  18:00:00  030123                    0.10   00:01:00"));
    }
    const LogRun run = RunOnLog(log);
    // Each call costs 0.10 and lasts a minute, so 29 calls make 2.90 and 29 minutes, and 59 make
    // 5.90 and 59 minutes. Both counts have two digits, which is why fixed blanks can stand before
    // them in the lines below.
    const std::string total = c.calls == 29 ? "2.90   00:29:00" : "5.90   00:59:00";
    expected.insert(
        expected.end(),
        {kRuleMinus,
         "    Summe: (" + std::to_string(c.calls) +
             " Anrufe)                                   " + total,
         kRuleEq, "", kSummaryTitleLine, kRuleEq, kSummaryHeader, kRuleMinus,
         "      26    ISDN                               " +
             std::to_string(c.calls) + "       " + total,
         kRuleMinus,
         "    Summe:                                     " +
             std::to_string(c.calls) + "       " + total,
         kRuleEq, kClosing});

    EXPECT_EQ(run.result.exitCode, 0) << c.calls;
    EXPECT_EQ(run.result.output,
              std::string(kBanner) + ReadingPart("LOG.LOG", c.readingDots) +
                  WritingPart("OUT.TXT", {c.deviceLine}) + kClosingPause)
        << c.calls;
    EXPECT_EQ(run.statement, Lines(expected)) << c.calls;
  }
}

TEST(StatementEndToEndTest, OverlongValuesPushColumnsRight) {
  // 10000 calls: the first costs 150000 (a nine-character cost, written
  // with an exponent) and lasts 99:59:59, so the total passes 100 hours.
  std::string log = LogCall("01.03.95", "00:00:01", 24, "Zentrale", "0",
                            "1,5e5", "99:59:59");
  std::vector<std::string> expected = {
      "    Ger\x84t: 24 \"Zentrale\"", kRuleEq, kListingHeader, kRuleMinus,
      "        1  01.03.95  00:00:01  0                     150000.00   99:59:59"};
  // These 9999 calls add one second each, 2:46:39 together. With the 99:59:59 of the first call
  // the total is 102:46:38. Their cost is written as 0,00, so the sum stays at 150000.00.
  for (int i = 2; i <= 10000; ++i) {
    log += LogCall("01.03.95", "00:00:02", 24, "Zentrale", "0", "0,00",
                   "00:00:01");
    expected.push_back(StatementCallLine(
        i, "01.03.95  00:00:02  0                         0.00   00:00:01"));
  }
  expected.insert(
      expected.end(),
      {kRuleMinus,
       "    Summe: (10000 Anrufe)                            150000.00   102:46:38",
       kRuleEq, "", kSummaryTitleLine, kRuleEq, kSummaryHeader, kRuleMinus,
       "      24    Zentrale                         10000   150000.00   102:46:38",
       kRuleMinus,
       "    Summe:                                   10000   150000.00   102:46:38",
       kRuleEq, kClosing});

  const LogRun run = RunOnLog(log);
  EXPECT_EQ(run.result.exitCode, 0);
  // 10000 lines at one dot for every 50 make the 200 while reading. The 333 while writing fit a
  // dot at call 29 and at every 30th after it, the last at 29 + 332 x 30 = 9989.
  EXPECT_EQ(run.result.output,
            std::string(kBanner) + ReadingPart("LOG.LOG", 200) +
                WritingPart("OUT.TXT", {"24 " + std::string(333, '.')}) +
                kClosingPause);
  EXPECT_EQ(run.statement, Lines(expected));
}

TEST(StatementEndToEndTest, FailedWriteIsRunTimeError101) {
  // /dev/full can be opened, but writes to it fail as on a full disk. Systems without it skip the
  // test.
  if (!FileExistsOnDisk("/dev/full")) GTEST_SKIP() << "no /dev/full";
  const std::string dir = MakeTempDir();
  WriteFileBytes(dir + "/LOG.LOG", LogCall("01.03.95", "09:15:02", 21, "Fax",
                                           "0123", "0,24", "00:01:35"));
  // The device already exists as a path, so the overwrite question comes and "J" answers it.
  const ProgramResult result =
      RunKostbuch({"/ILOG.LOG", "/O/dev/full"}, "J", dir);
  EXPECT_EQ(result.exitCode, ShellExitCode(101));
  // The short statement is still buffered when the file is closed.
  EXPECT_EQ(result.output,
            std::string(kBanner) +
                "Datei /DEV/FULL schon vorhanden! \x9a" "berschreiben (J/N)? : "
                "J\x08\r\n" +
                ReadingPart("LOG.LOG", 0) +
                "Schreibe Statistik in Datei /DEV/FULL\r\n"
                "Schreibe Ger\x84testatistik...\r\n"
                "Ger\x84t 21 \r\n"
                "\r\n"
                "Schreibe Gesamtstatistik...\r\n"
                "Laufzeitfehler 101\r\n");
}

// The log is read to its end before the statement is opened, so the reading part comes first and
// the error after it.
TEST(StatementEndToEndTest, MissingDirectoryEndsTheRunBeforeWriting) {
  const std::string dir = MakeTempDir();
  WriteFileBytes(dir + "/LOG.LOG", "");
  const ProgramResult result =
      RunKostbuch({"/ILOG.LOG", "/OFEHLT/OUT.TXT"}, "x", dir);
  // The message and the exit code are both built from this one number, so the test holds the
  // program to the same code in both places.
  const int code = SystemErrorCode(SystemError::kMissingDirectory);
  EXPECT_EQ(result.exitCode, ShellExitCode(code));
  EXPECT_EQ(result.output,
            std::string(kBanner) + ReadingPart("LOG.LOG", 0) +
                "\a\aFehler: " + std::to_string(code) + "\r\n" +
                "Fehler beim \x99" "ffnen von FEHLT/OUT.TXT ! Abbruch \r\n"
                "Bitter weiter mit Taste...\r\n");
  // The program must not create the missing folder on its own.
  EXPECT_FALSE(FileExistsOnDisk(dir + "/FEHLT"));
}

}  // namespace
