// The reading run of the built program, compared byte for byte on the
// console: from the start line through "Ende einlesen" and the empty line
// (or to the end of the output when the run ends on the way).

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "kostbuch/store.h"
#include "log/records.h"
#include "program_runner.h"

namespace {

// \x84 is ä in code page 850. The literal is split because a hex escape takes in every hex digit
// behind it, and the 'c' of "chsende" is one.
const std::string kMarker = "Gespr\x84" "chsende";

// Changes ASCII letters only; bytes from 0x80 up stay as they are.
std::string Upper(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return text;
}

// Without a start line the whole output comes back in brackets, so a failed comparison shows what
// the program printed instead. Without the closing lines the rest of the output is returned, which
// is how a run that ends in a fatal error gets compared.
std::string ReadingPart(const std::string& output) {
  const std::size_t start = output.find("Lese Daten aus Datei ");
  if (start == std::string::npos) return "(no start line in: " + output + ")";
  const std::string end = "Ende einlesen\r\n\r\n";
  const std::size_t stop = output.find(end, start);
  return output.substr(start, stop == std::string::npos ? std::string::npos
                                                        : stop + end.size() - start);
}

// The open errors as the system reports them: errno here, 2 and 21.
int MissingFileCode() {
#ifdef _WIN32
  return SystemErrorCode(SystemError::kMissingFile);
#else
  return ENOENT;
#endif
}
int DirectoryCode() {
#ifdef _WIN32
  return SystemErrorCode(SystemError::kDirectory);
#else
  return EISDIR;
#endif
}

// Takes the path as the program shows it, upper-cased (LogRun::shownPath), not as the command line
// gives it.
std::string StartLine(const std::string& path) {
  return "Lese Daten aus Datei " + path + " ...\r\n";
}
// The leading CR LF ends the line on which the dots stand; with no dots it shows as an empty line
// behind the start line.
const std::string kEndLines = "\r\nEnde einlesen\r\n\r\n";

// The key that each dialogue waits for leaves nothing on the console, so it has no part in this
// text.
std::string BadLine(const std::string& path, int number, const std::string& line) {
  return "\r\n\aFehlerhafte Zeile in " + path + "!\r\nZeile " + std::to_string(number) + ":>" +
         line + "<\r\n";
}

std::string Fatal(int code, const std::string& message) {
  return "\a\aFehler: " + std::to_string(code) + "\r\n" + message +
         "\r\nBitter weiter mit Taste...\r\n";
}

// A call-end line of device field `device` (columns 21-22).
std::string CallLine(const std::string& device, const std::string& number = "0123456789",
                     const std::string& cost = "3 Einheiten, 0,36,") {
  // Date, time and blanks make 8 + 1 + 8 + 3 = 20 bytes, which puts the device at columns 21-22.
  return "15.03.95 14:22:10   " + device + " 'Telefon Flur' '" + number + "', " + cost +
         " Dauer 00:02:15 " + kMarker;
}
// Ends in the marker and so is a call, but has no cost: the kind of call that /DZ drops.
const std::string kFreeCall = "15.03.95 16:05:42   22 'Fax' '0123456789', keine Einheiten, "
                              "Dauer 00:00:40 " + kMarker;
// Starts with a date but lacks the marker, so it is well formed and still no call.
const std::string kOtherLine = "15.03.95 14:22:00   21 Verbindungsaufbau";

std::string Join(const std::vector<std::string>& lines) {
  std::string data;
  for (const std::string& line : lines) data += line + "\r\n";
  return data;
}

struct LogRun {
  ProgramResult result;
  std::string shownPath;  // the log's path as the program shows it
  std::string outputPath;
  std::string statementPath;  // where the program creates it: the name upper-cased
  std::string reading;
};

// Writes the log into a fresh directory, so no older statement is in the way, and runs the program
// there. With the default empty `keys` the console input is at its end at once; the tests with bad
// lines rely on the run going on through each dialogue all the same.
LogRun RunOnLog(const std::string& log, std::vector<std::string> extra = {},
             const std::string& keys = {}) {
  const std::string dir = MakeTempDir();
  LogRun run;
  const std::string logPath = dir + "/telemat.log";
  WriteFileBytes(logPath, log);
  run.shownPath = Upper(logPath);
  run.outputPath = dir + "/out.txt";
  run.statementPath = dir + "/OUT.TXT";
  std::vector<std::string> args{"/I" + logPath, "/O" + run.outputPath};
  args.insert(args.end(), extra.begin(), extra.end());
  run.result = RunKostbuch(args, keys, dir);
  run.reading = ReadingPart(run.result.output);
  return run;
}

TEST(ReadLogE2eTest, EmptyLog) {
  // A log of zero bytes has no line at all, so it must not be reported as one empty bad line.
  const LogRun run = RunOnLog("");
  EXPECT_EQ(run.reading, StartLine(run.shownPath) + kEndLines);
  EXPECT_EQ(run.result.exitCode, 0);
}

TEST(ReadLogE2eTest, CallLinesAndOtherLinesAreSilent) {
  // Neither the upper-case marker (\x8e is Ä) nor the spelling with "ae" makes a call, and
  // "12.34.56" passes as a date although there is no month 34.
  const LogRun run = RunOnLog(Join({CallLine("21"), kFreeCall, kOtherLine,
                                 "15.03.95 GESPR\x8e" "CHSENDE", "15.03.95 Gespraechsende",
                                 "12.34.56"}) +
                           CallLine("23"));  // last line without an end
  EXPECT_EQ(run.reading, StartLine(run.shownPath) + kEndLines);
  EXPECT_EQ(run.result.exitCode, 0);
}

TEST(ReadLogE2eTest, DotsAtCallEndLinesWhoseNumberIsAMultipleOf50) {
  struct Case {
    const char* what;
    std::vector<std::string> lines;
    std::vector<std::string> extra;
    std::string between;  // what stands between the start line and the end
  };
  std::vector<std::string> calls49(49, CallLine("21"));
  std::vector<std::string> calls160(160, CallLine("21"));
  std::vector<std::string> other100 = calls160;
  other100[99] = kOtherLine;  // line 100 brings no dot, nor does 101
  std::vector<std::string> free50(60, CallLine("24"));
  free50[49] = kFreeCall;  // dropped by /DZ, still a dot
  std::vector<std::string> bad7 = calls160;
  bad7[6] = "bad";
  std::vector<std::string> short50(55, CallLine("21"));
  short50[49] = "15.03.95 x";  // well formed, no call: line 50 gives no dot
  std::vector<std::string> range50(55, CallLine("21"));
  range50[49] = CallLine("29");
  Case cases[] = {
      {"49 lines", calls49, {}, ""},
      {"160 calls", calls160, {}, "..."},
      {"line 100 no call", other100, {}, ".."},
      {"zero cost dropped by /DZ", free50, {"/DZ"}, "."},
      {"zero cost kept", free50, {}, "."},
      {"bad line 7", bad7, {}, "bad7"},
      {"line 50 not a call", short50, {}, ""},
      {"line 50 device 29", range50, {}, "range50"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const LogRun run = RunOnLog(Join(c.lines), c.extra);
    std::string between = c.between;
    if (between == "bad7") between = BadLine(run.shownPath, 7, "bad") + "...";
    if (between == "range50") between = BadLine(run.shownPath, 50, CallLine("29"));
    EXPECT_EQ(run.reading, StartLine(run.shownPath) + between + kEndLines);
    EXPECT_EQ(run.result.exitCode, 0);
  }
}

TEST(ReadLogE2eTest, BadLineDialogues) {
  // 9 + 246 = 255 bytes fill one line with a valid start, and the 45 y's behind them become a line
  // of their own. This one entry therefore takes the numbers 6 and 7.
  const std::string long300 = "15.03.95 " + std::string(246, 'x') + std::string(45, 'y');
  // The last four entries are device fields that read as numbers outside the range, "$F" included;
  // they bring a dialogue, whereas a field that is no number ends the run. "12.34.5" and the 13
  // bytes of the marker make 20, so nothing is left for columns 21-22.
  const LogRun run = RunOnLog(Join({kOtherLine, "5.3.95 10:00:00 " + kMarker, "", "ab.", "15.03",
                                 long300, "\x1b[2J\x07" "15-03-95", "12.34.5" + kMarker,
                                 CallLine(" 5"), CallLine("05"), CallLine("-5"), CallLine("$F")}) +
                           "\r" + kOtherLine + "\n\n" + kOtherLine + "\n\r\x1a");
  const std::string& p = run.shownPath;
  EXPECT_EQ(run.reading,
            StartLine(p) + BadLine(p, 2, "5.3.95 10:00:00 " + kMarker) + BadLine(p, 3, "") +
                BadLine(p, 4, "ab.") + BadLine(p, 5, "15.03") +
                BadLine(p, 7, std::string(45, 'y')) +  // behind the first 255 bytes
                BadLine(p, 8, "\x1b[2J\x07" "15-03-95") +
                BadLine(p, 9, "12.34.5" + kMarker) +  // empty device field: 0
                BadLine(p, 10, CallLine(" 5")) + BadLine(p, 11, CallLine("05")) +
                BadLine(p, 12, CallLine("-5")) + BadLine(p, 13, CallLine("$F")) +
                BadLine(p, 14, "") +  // CR LF, then CR: an empty line
                BadLine(p, 17, "") +  // LF LF is one end; LF CR gives an empty line
                BadLine(p, 18, "\x1a") + kEndLines);
  EXPECT_EQ(run.result.exitCode, 0);
}

TEST(ReadLogE2eTest, EachBadLineWaitsForOneKey) {
#ifdef _WIN32
  GTEST_SKIP() << "needs a POSIX shell";
#endif
  // Two bad lines take "a" and "b", the final prompt takes "c", and `cat` prints "def". This works
  // only if the program takes no more bytes from standard input than it uses: keys read ahead into
  // a buffer would be lost to `cat`.
  const std::string dir = MakeTempDir();
  const std::string logPath = dir + "/telemat.log";
  WriteFileBytes(logPath, Join({"bad", kOtherLine, "bad"}));
  // The keys the program leaves unread reach `cat`.
  const ProgramResult result =
      RunProgram({"/bin/sh", "-c", "\"$0\" \"$@\"; cat", KostbuchPath(), "/I" + logPath,
                  "/O" + dir + "/out.txt"},
                 "abcdef", dir);
  const std::string tail = "Weiter mit Taste...\r\n";
  EXPECT_EQ(result.output.substr(result.output.size() - tail.size() - 3), tail + "def");
}

TEST(ReadLogE2eTest, DeviceFieldThatIsNoNumberEndsTheRun) {
  struct Case {
    std::string field;
    // The code is not simply the place of the first wrong character: "a5" gives 1 but "ab" gives
    // 2. Each value has to be listed.
    int code;
  } cases[] = {{"5a", 2}, {"a5", 1}, {"ab", 2}, {"a ", 1}, {"-a", 1}, {"  ", 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    std::vector<std::string> lines(50, CallLine("21"));
    lines.push_back(CallLine(c.field));
    lines.push_back("bad");  // never reached
    const LogRun run = RunOnLog(Join(lines));
    // The fatal end continues the line of dots.
    EXPECT_EQ(run.reading,
              StartLine(run.shownPath) + "." + Fatal(c.code, "Fehler beim Lesen der Daten!"));
    EXPECT_EQ(run.result.exitCode, ShellExitCode(c.code));
    EXPECT_FALSE(FileExistsOnDisk(run.statementPath));
  }
}

TEST(ReadLogE2eTest, MissingDefaultLogEndsWithItsOpenError) {
  const std::string dir = MakeTempDir();
  const std::string program = dir + "/kostbuch";
  // The default log is looked for beside the program, so a copy in an empty directory is sure to
  // find none.
  std::filesystem::copy_file(KostbuchPath(), program);
  const ProgramResult result = RunProgram({program, "/O" + dir + "/out.txt"}, {}, dir);
  // The default log lies in the program's directory as the system names it.
  const std::string shown = Upper(SystemPathForm(program));
  // The + 1 keeps the separator itself in front of the file name.
  const std::string logPath = shown.substr(0, shown.find_last_of("\\/:") + 1) + "TELEMAT.LOG";
  const int code = MissingFileCode();
  const std::string fatal = Fatal(code, "Fehler beim \x99" "ffnen von " + logPath + " ! Abbruch");
  // Keeps the subtraction in the next line from wrapping around when the output is shorter than
  // the message.
  ASSERT_GE(result.output.size(), fatal.size());
  EXPECT_EQ(result.output.substr(result.output.size() - fatal.size()), fatal);
  EXPECT_EQ(result.output.find("Lese Daten"), std::string::npos);
  EXPECT_EQ(result.exitCode, ShellExitCode(code));
}

TEST(ReadLogE2eTest, DirectoryAsLogEndsWithIsADirectory) {
  const std::string dir = MakeTempDir();
  // Created in lower case but shown as "/LOGS": the error must be that of a directory, not of a
  // missing file, so the program has to open the name as given.
  std::filesystem::create_directory(dir + "/logs");
  const ProgramResult result = RunKostbuch({"/I" + dir + "/logs", "/O" + dir + "/out.txt"}, {}, dir);
  const int code = DirectoryCode();
  const std::string fatal =
      Fatal(code, "Fehler beim \x99" "ffnen von " + Upper(dir) + "/LOGS ! Abbruch");
  ASSERT_GE(result.output.size(), fatal.size());
  EXPECT_EQ(result.output.substr(result.output.size() - fatal.size()), fatal);
  EXPECT_EQ(result.output.find("Lese Daten"), std::string::npos);
  EXPECT_EQ(result.exitCode, ShellExitCode(code));
}

// The line before which the program's store of 8 MiB runs short, found by
// filling a store of the same size as the reading run would.
int LineWhereStoreRunsShort(int lines) {
  Store store;
  ReserveStore(store);
  bool hasDevice[kDeviceSlots] = {};
  for (int line = 1; line <= lines; ++line) {
    // Checked before each line, as the message says "vor Zeile": the returned line is the first
    // one not stored. The limit and the order of allocations must match the reading run, or the
    // expected line number is off.
    if (StoreFreeBytes(store) <= 10000) return line;
    // The same slot sequence as in the log that LogTooLargeForTheStore builds. A device is
    // allocated once, at its first call.
    const int slot = line % kDeviceSlots;
    if (!hasDevice[slot]) {
      hasDevice[slot] = true;
      AllocateDevice(store);
    }
    AllocateCall(store);
  }
  return 0;
}

// "#" appears nowhere else in a statement, so each one is a listed call.
std::string NumberOfLine(int line) { return "#" + std::to_string(line) + "#"; }

TEST(ReadLogE2eTest, LogTooLargeForTheStore) {
  const int kLines = 100000;
  const int stop = LineWhereStoreRunsShort(kLines);
  ASSERT_GT(stop, 0) << "the log must not fit the store";
  std::string log;
  log.reserve(static_cast<std::size_t>(kLines) * 110);
  for (int line = 1; line <= kLines; ++line)
    log += CallLine(std::to_string(kFirstDevice + line % kDeviceSlots), NumberOfLine(line),
                    "1 Einheiten, 0,12,") +
           "\r\n";
  const LogRun run = RunOnLog(log);
  EXPECT_EQ(run.reading, StartLine(run.shownPath) + std::string((stop - 1) / 50, '.') +
                             "\r\n\aSpeicher voll! Einlesen vor Zeile " + std::to_string(stop) +
                             " abgebrochen, Statistik unvollst\x84ndig!\r\n" + kEndLines);
  // The run reports the shortage by its exit code although it still writes a statement.
  EXPECT_EQ(run.result.exitCode, ShellExitCode(1002));

  // The statement holds exactly the calls before the stop.
  const std::string statement = ReadFileBytes(run.statementPath);
  ASSERT_FALSE(statement.empty());
  EXPECT_NE(statement.find(NumberOfLine(1)), std::string::npos);
  EXPECT_NE(statement.find(NumberOfLine(stop - 1)), std::string::npos);
  EXPECT_EQ(statement.find(NumberOfLine(stop)), std::string::npos);
  // Each number carries two '#', so this count rules out lost or doubled calls between the first
  // and the last. The '#' on both sides also keeps "#1#" from matching inside "#11#".
  EXPECT_EQ(std::count(statement.begin(), statement.end(), '#'), 2 * (stop - 1));
}

}  // namespace
