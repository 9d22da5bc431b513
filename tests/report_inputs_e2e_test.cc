// kostbuch-report with the logs users have: saved by a UTF-8 editor,
// compressed, none with a call in it, none named, and reports that select
// nothing.

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/cp850.h"
#include "program_runner.h"
#include "report_runner.h"

namespace {

// The literal is split because "c" is a hex digit and would otherwise be read as part of the \x84
// escape. \x84 is "ä" in code page 850. A log line counts as a call only if this word is
// recognised in it.
const std::string kMarker = "Gespr\x84" "chsende";
// Lacks the word in kMarker, so a log made only of such lines yields no call at all.
const std::string kPlainLine = "01.03.95 08:00:00   21 'Telefon Flur' Verbindung '0612345678' aufgebaut\r\n";
// The csv turns 0,48 into 0.48 and the duration 00:03:12 into 3 * 60 + 12 = 192 seconds;
// LogWithoutCallLineIsNamed expects exactly these values.
const std::string kCallLine =
    "01.03.95 08:05:00   21 'Telefon Flur' '0612345678', 4 Einheiten, 0,48, Dauer 00:03:12 " + kMarker + "\r\n";

std::string ExampleLog() {
  return ReadFileBytes(std::string(KOSTBUCH_SOURCE_DIR) + "/examples/TELEMAT.LOG");
}

// The csv of the log `bytes`, written as "telemat.log" in a directory of
// its own: every form of one log gives the same bytes.
ReportRun CsvOf(const std::string& bytes) {
  // The name stays the same for every form because the csv has a log column and the messages name
  // the file. Another name would make the outputs differ even where the calls agree.
  const std::string dir = MakeTempDir();
  WriteFileBytes(dir + "/telemat.log", bytes);
  return RunReportProgram({"-f", "csv", "telemat.log"}, dir);
}

// `bytes` as gzip writes them.
std::string Gzip(const std::string& bytes) {
  z_stream z{};
  // Adding 16 to the window bits makes zlib write a gzip header and trailer instead of its own
  // zlib wrapper.
  EXPECT_EQ(deflateInit2(&z, 9, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY), Z_OK);
  // deflateBound gives the worst-case size for these settings, so it has to follow deflateInit2.
  // With that much room a single deflate call with Z_FINISH can end the stream.
  std::string out(deflateBound(&z, bytes.size()), '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  z.avail_in = static_cast<uInt>(bytes.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
  // Cuts off the unused rest of the buffer, whose zero bytes would otherwise follow the gzip
  // trailer as extra input.
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

TEST(ReportInputsTest, OneLogInEveryFormGivesTheSameCsv) {
  const std::string log = ExampleLog();
  ASSERT_FALSE(log.empty());
  const ReportRun original = CsvOf(log);
  ASSERT_EQ(original.exitCode, 0);
  // Checks the reference run itself: the name must come out in UTF-8. Without this, all the forms
  // could agree on the same wrong text.
  ASSERT_NE(original.out.find("B\xC3\xBCro Chef"), std::string::npos) << original.out;
  const std::string utf8 = Utf8From850(log);
  // The last form cuts the log at byte 1000 without regard to line ends, and the reader has to
  // join both members into one text. substr(1000) throws if the example log is shorter than that.
  const struct {
    const char* name;
    std::string bytes;
  } forms[] = {
      {"UTF-8", utf8},
      {"UTF-8 with a byte-order mark", "\xEF\xBB\xBF" + utf8},
      {"gzip", Gzip(log)},
      {"UTF-8 in gzip", Gzip(utf8)},
      {"two gzip members", Gzip(log.substr(0, 1000)) + Gzip(log.substr(1000))},
  };
  for (const auto& form : forms) {
    const ReportRun run = CsvOf(form.bytes);
    EXPECT_EQ(run.exitCode, 0) << form.name;
    EXPECT_EQ(run.out, original.out) << form.name;
    // Messages must match too, so no form may add or lose a warning.
    EXPECT_EQ(run.err, original.err) << form.name;
  }
}

TEST(ReportInputsTest, CompressedStandardInputIsRead) {
  const std::string log = ExampleLog();
  // No log is named here, while the run below names "-"; equal output shows that both read
  // standard input.
  const ReportRun original = RunReportProgram({"-f", "csv"}, MakeTempDir(), log);
  const ReportRun run = RunReportProgram({"-f", "csv", "-"}, MakeTempDir(), Gzip(log));
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.out, original.out);
}

TEST(ReportInputsTest, DamagedCompressedLogIsAnError) {
  const std::string packed = Gzip(ExampleLog());
  std::string flipped = packed;
  // XOR with a non-zero value is sure to change the byte and keeps the length, so this case is
  // damage and not a premature end.
  flipped[packed.size() / 2] ^= 0x55;
  const struct {
    std::string bytes;
    std::string err;
  } cases[] = {
      {flipped, "kostbuch-report: telemat.log: gzip-Daten sind besch\xC3\xA4" "digt\n"},
      {packed.substr(0, packed.size() / 2), "kostbuch-report: telemat.log: gzip-Daten brechen vorzeitig ab\n"},
  };
  for (const auto& c : cases) {
    const std::string dir = MakeTempDir();
    WriteFileBytes(dir + "/telemat.log", c.bytes);
    // Stands for an earlier report. A failed run must leave it as it was, neither emptied nor
    // partly overwritten.
    WriteFileBytes(dir + "/out.csv", "old\n");
    const ReportRun run = RunReportProgram({"-f", "csv", "-o", "out.csv", "telemat.log"}, dir);
    EXPECT_EQ(run.exitCode, 2);
    // Warnings of the lines read before the damage may come first.
    EXPECT_TRUE(run.err.ends_with(c.err)) << run.err;
    EXPECT_EQ(ReadFileBytes(dir + "/out.csv"), "old\n");
  }
}

TEST(ReportInputsTest, EachLineInItsOwnCharacterSet) {
  // A UTF-8 line among code page 850 lines; a line with the UTF-8 marker
  // that is no valid UTF-8 stays code page 850 and so is no call.
  const std::string utf8Call =
      "02.03.95 09:00:00   23 'B\xC3\xBCro' '0301', 1 Einheiten, 0,12, Dauer 00:00:10 Gespr\xC3\xA4" "chsende\r\n";
  // \x81 is "ü" in code page 850 but a stray continuation byte in UTF-8, which makes the whole
  // line invalid. Read as code page 850, the bytes \xC3\xA4 are two other characters, so the
  // marker is not found.
  const std::string broken =
      "02.03.95 09:30:00   23 'B\x81ro' '0301', 1 Einheiten, 0,12, Dauer 00:00:10 Gespr\xC3\xA4" "chsende\r\n";
  const std::string cp850Call =
      "02.03.95 09:00:00   23 'B\x81ro' '0301', 1 Einheiten, 0,12, Dauer 00:00:10 " + kMarker + "\r\n";
  const ReportRun run = CsvOf(kCallLine + utf8Call + broken);
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.out, CsvOf(kCallLine + cp850Call).out);
  // The leading line break pins the match to the start of a row, with device 23 as its first
  // field.
  EXPECT_NE(run.out.find("\r\n23,B\xC3\xBCro,1995-03-02,09:00:00,0301,0.12,DM,10,"), std::string::npos);
}

// A call of 1995-03-dd at hh:00:00 on device 21.
std::string CallOn(int dd, int hh) {
  // With two-digit values the text takes 17 characters and the terminating null, well within the
  // buffer.
  char head[32];
  std::snprintf(head, sizeof head, "%02d.03.95 %02d:00:00", dd, hh);
  return std::string(head) + "   21 'Flur' '0612', 1 Einheiten, 0,12, Dauer 00:01:00 " + kMarker + "\r\n";
}

TEST(ReportInputsTest, RotatedLogsAreReadOldestFirst) {
  // The shell names telemat.log* newest first; one of them compressed.
  const std::string dir = MakeTempDir();
  // The three logs cover days 20 to 21, 10 to 11 and 1 to 2. They don't overlap, which is why no
  // message is expected below.
  WriteFileBytes(dir + "/telemat.log", CallOn(20, 8) + CallOn(21, 8));
  WriteFileBytes(dir + "/telemat.log.1", CallOn(10, 8) + CallOn(11, 8));
  WriteFileBytes(dir + "/telemat.log.2.gz", Gzip(CallOn(1, 8) + CallOn(2, 8)));
  const ReportRun shuffled =
      RunReportProgram({"-f", "csv", "telemat.log", "telemat.log.1", "telemat.log.2.gz"}, dir);
  EXPECT_EQ(shuffled.exitCode, 0);
  EXPECT_EQ(shuffled.err, "");
  const ReportRun ordered =
      RunReportProgram({"-f", "csv", "telemat.log.2.gz", "telemat.log.1", "telemat.log"}, dir);
  // Any order of the arguments must give the same bytes; the searches below then check that this
  // common order is by date.
  EXPECT_EQ(shuffled.out, ordered.out);
  const std::size_t first = shuffled.out.find("1995-03-01");
  EXPECT_NE(first, std::string::npos);
  EXPECT_LT(first, shuffled.out.find("1995-03-10"));
  EXPECT_LT(shuffled.out.find("1995-03-11"), shuffled.out.find("1995-03-20"));
}

TEST(ReportInputsTest, SameLogTwiceIsReadOnceAndOverlapsAreNamed) {
  const std::string dir = MakeTempDir();
  // a.log runs from day 1 to 5 and b.log from day 3 to 9, so they share days 3 to 5.
  WriteFileBytes(dir + "/a.log", CallOn(1, 8) + CallOn(5, 8));
  WriteFileBytes(dir + "/b.log", CallOn(3, 8) + CallOn(9, 8));
  const ReportRun once = RunReportProgram({"-f", "csv", "a.log"}, dir);
  // The same file by another path is the same file.
  ReportRun run = RunReportProgram({"-f", "csv", "a.log", "./a.log"}, dir);
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.out, once.out);
  // The path given first is kept and the later one is reported; the notice leaves the exit code at
  // 0.
  EXPECT_EQ(run.err, "kostbuch-report: ./a.log: dieselbe Datei wie a.log, wird nur einmal gelesen\n");
  run = RunReportProgram({"-f", "csv", "b.log", "a.log"}, dir);
  EXPECT_EQ(run.exitCode, 0);
  // b.log is named as the overlapping one although it was given first, since a.log starts earlier.
  EXPECT_EQ(run.err, "kostbuch-report: b.log: \xC3\xBC" "berschneidet sich zeitlich mit a.log\n");
}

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
  // Same logs, two outcomes: normally the missing calls are only a notice and the csv is written,
  // while --strict turns them into exit code 1 and leaves out.csv alone.
  const Case cases[] = {
      {{"-f", "csv", "-o", "out.csv", "calls.log", "plain.log"}, 0,
       "device,device_name,date,time,number,cost,currency,seconds,length,log,line,units\r\n"
       "21,Telefon Flur,1995-03-01,08:05:00,0612345678,0.48,DM,192,00:03:12,calls.log,1,4\r\n"},
      {{"-f", "csv", "-o", "out.csv", "--strict", "calls.log", "plain.log"}, 1, "old\n"},
  };
  for (const Case& c : cases) {
    // Restored for each case, or the strict run would find the csv of the run before it instead of
    // the old text.
    WriteFileBytes(dir + "/out.csv", "old\n");
    const ReportRun run = RunReportProgram(c.args, dir);
    // args[4] is "calls.log" in the first case and "--strict" in the second, which tells them
    // apart in a failure message.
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
  // The log's only call is of 1 March 1995 on device 21, so each selection misses it, by date or
  // by device. A month is shown as its first and last day, and an open end as three dots in text
  // or an ellipsis character in html.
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
    // Unlike a log without call lines, an empty selection is told in the report itself and not on
    // standard error.
    EXPECT_EQ(run.err, "");
    EXPECT_NE(run.out.find(c.said), std::string::npos) << run.out;
  }
  // A report with calls says nothing of the kind.
  const ReportRun run = RunReportProgram({"calls.log"}, dir);
  EXPECT_EQ(run.out.find("keine Anrufe"), std::string::npos) << run.out;
}

}  // namespace
