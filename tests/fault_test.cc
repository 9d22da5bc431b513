// The built program on hostile logs: whatever the bytes, the run ends
// normally and the statement's totals are the sums of the calls it lists.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "program_runner.h"
#include "expected_statement.h"

namespace {

// The literal is split because "c" is a hex digit: in one piece the escape would run on as \x84c.
const std::string kMarker = "Gespr\x84" "chsende";

// A call-end line without its line end; `cost` is "integer,fraction".
std::string CallLine(int device, std::string_view name, std::string_view number,
                     std::string_view cost, std::string_view length) {
  // Date, time and units are fixed; the tests add up only cost and length. Callers that resize the
  // result to 255 rely on it being shorter, or the marker at its end would be cut off.
  return "15.03.95 14:22:10   " + std::to_string(device) + " '" + std::string(name) + "' '" +
         std::string(number) + "', 3 Einheiten, " + std::string(cost) + ", Dauer " +
         std::string(length) + " " + kMarker;
}

struct Figures {
  std::int64_t calls = 0;
  std::int64_t cents = 0;
  std::int64_t seconds = 0;
  bool operator==(const Figures&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Figures& f) {
  return out << f.calls << " calls, " << f.cents << " cents, " << f.seconds << " s";
}

// The blank-separated words at the end of a line, last first.
std::vector<std::string> LastWords(std::string_view line, std::size_t n) {
  // Always returns n words: when the line runs out, rfind finds nothing and empty strings fill the
  // rest, on which std::stoll throws. Reading from the end keeps blanks inside a name or number
  // from shifting the columns: "Fax 2 0.48 00:02:20" with n = 2 gives {"00:02:20", "0.48"}.
  std::vector<std::string> words;
  while (words.size() < n) {
    while (!line.empty() && line.back() == ' ') line.remove_suffix(1);
    const std::size_t blank = line.rfind(' ');
    const std::size_t start = blank == std::string_view::npos ? 0 : blank + 1;
    words.emplace_back(line.substr(start));
    line = line.substr(0, start);
  }
  return words;
}

std::int64_t Cents(const std::string& text) {
  const std::size_t point = text.find('.');
  // The sign is kept apart because "-0" parses as 0: "-0.50" becomes 0 * 100 - 50 = -50. The
  // fraction must have two digits.
  const bool negative = text.starts_with('-');
  const std::int64_t whole = std::stoll(text.substr(0, point));
  const std::int64_t cents = std::stoll(text.substr(point + 1));
  return whole * 100 + (negative ? -cents : cents);
}

std::int64_t Seconds(const std::string& text) {
  const std::size_t colon = text.find(':');
  // Hours run up to the first colon and may have any width; minutes and seconds are two digits at
  // fixed distances from it. "653:36:00" gives 2352960.
  return std::stoll(text.substr(0, colon)) * 3600 + std::stoll(text.substr(colon + 1, 2)) * 60 +
         std::stoll(text.substr(colon + 4, 2));
}

struct Statement {
  std::map<int, Figures> devices;  // from the summary's device lines
  Figures total;                   // the summary's total line
};

// Reads the statement back: each device's total line must be the sum of its
// call lines, each summary line the device's total, the summary's total the
// sum of all.
testing::AssertionResult ReadStatement(const std::string& text, Statement& statement) {
  std::vector<std::string> lines;
  for (std::size_t start = 0; start < text.size();) {
    const std::size_t end = text.find("\r\n", start);
    if (end == std::string::npos) return testing::AssertionFailure() << "no CR LF at the end";
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  if (lines.empty() || lines.back() != kClosing)
    return testing::AssertionFailure() << "no closing line";
  std::map<int, Figures> listed;
  std::size_t i = 0;
  while (i < lines.size() && lines[i].starts_with("    Ger\x84t: ")) {
    // The label in front is 11 characters long, and std::stoi stops at the first character after
    // the digits.
    const int device = std::stoi(lines[i].substr(11));
    Figures sum;
    // The fourth line after the device line is the first call. Without a closing rule the loop
    // stops at the end of the text, and the check of the sum line fails.
    for (i += 4; i < lines.size() && lines[i] != kRuleMinus; ++i) {
      const std::vector<std::string> words = LastWords(lines[i], 2);
      sum.calls += 1;
      sum.cents += Cents(words[1]);
      sum.seconds += Seconds(words[0]);
    }
    const std::string label = "    Summe: (" + std::to_string(sum.calls) + " Anrufe)";
    if (++i >= lines.size() || !lines[i].starts_with(label))
      return testing::AssertionFailure() << "device " << device << ": count is not " << sum.calls;
    const std::vector<std::string> words = LastWords(lines[i], 2);
    // The count is taken over from sum, as the label has just proved it; the comparison below is
    // about cents and seconds.
    const Figures total{sum.calls, Cents(words[1]), Seconds(words[0])};
    if (total != sum)
      return testing::AssertionFailure() << "device " << device << ": total " << total
                                         << ", listed " << sum;
    listed[device] = total;
    i += 3;  // rule, empty line
  }
  // i may now lie past the end. For text with nothing but the closing line it becomes 4, the loop
  // is skipped, and the check before the total line reports the failure.
  i += 4;  // title, rule, header, rule
  Figures sum;
  for (; i < lines.size() && lines[i] != kRuleMinus; ++i) {
    const std::vector<std::string> words = LastWords(lines[i], 3);
    const int device = std::stoi(lines[i].substr(4, 4));
    const Figures figures{std::stoll(words[2]), Cents(words[1]), Seconds(words[0])};
    // operator[] adds zero figures for a device without a listing, so a summary line with calls
    // for such a device differs here.
    if (listed[device] != figures)
      return testing::AssertionFailure() << "summary of " << device << ": " << figures
                                         << ", listing " << listed[device];
    statement.devices[device] = figures;
    sum.calls += figures.calls;
    sum.cents += figures.cents;
    sum.seconds += figures.seconds;
  }
  // Each summary line has matched by now, so unequal sizes mean a listed device that the summary
  // leaves out.
  if (statement.devices.size() != listed.size())
    return testing::AssertionFailure() << "summary and listings name other devices";
  if (++i >= lines.size()) return testing::AssertionFailure() << "no total line";
  const std::vector<std::string> words = LastWords(lines[i], 3);
  statement.total = {std::stoll(words[2]), Cents(words[1]), Seconds(words[0])};
  if (statement.total != sum)
    return testing::AssertionFailure() << "summary total " << statement.total << ", devices " << sum;
  return testing::AssertionSuccess();
}

struct LogRun {
  ProgramResult result;
  std::string statement;
};

LogRun RunOnLog(const std::string& log) {
  // A fresh directory for each run, with names relative to it, lets runs reuse the same file
  // names. If the program writes no statement, ReadFileBytes gives an empty string and
  // ReadStatement fails with "no closing line".
  const std::string dir = MakeTempDir();
  WriteFileBytes(dir + "/LOG.LOG", log);
  LogRun run;
  run.result = RunKostbuch({"/ILOG.LOG", "/OOUT.TXT"}, {}, dir);
  run.statement = ReadFileBytes(dir + "/OUT.TXT");
  return run;
}

TEST(HostileLogTest, TenMegabytesWithoutALineEnd) {
  // Each cut of 255 bytes is one call.
  std::string unit = CallLine(21, "Telefon Flur", "0123456789", "0,10", "00:01:00");
  unit.resize(255, ' ');
  // Rounded up to 39216 units, so the log has 10,000,080 bytes, an exact multiple of 255: no
  // remainder is left over that could be reported as a bad line.
  const std::int64_t n = (10'000'000 + 254) / 255;
  std::string log;
  log.reserve(static_cast<std::size_t>(n) * 255);
  for (std::int64_t i = 0; i < n; ++i) log += unit;

  const LogRun run = RunOnLog(log);
  EXPECT_EQ(run.result.exitCode, 0);
  EXPECT_EQ(run.result.output.find("Fehlerhafte Zeile"), std::string::npos);
  Statement statement;
  ASSERT_TRUE(ReadStatement(run.statement, statement));
  EXPECT_EQ(statement.total, (Figures{n, 10 * n, 60 * n}));
}

TEST(HostileLogTest, NulBytes) {
  const std::string nuls(8, '\0');
  // The lengths are given because construction from a bare literal would stop at the first NUL.
  // The blank in the number ends the escape; "\023" would be a single octal character.
  const std::string name("Te\0\0fon", 7), number("01\0 23", 6);
  const std::string log = nuls + "\r\n" + CallLine(22, name, number, "1,25", "00:00:10") +
                          "\r\n15.03.95 " + nuls + "\r\n" +
                          CallLine(22, "Fax", "0", "0,50", "00:01:00") + "\r\n" + nuls;
  const LogRun run = RunOnLog(log);
  EXPECT_EQ(run.result.exitCode, 0);
  // Shown exactly as read: the first line and the last one.
  EXPECT_NE(run.result.output.find("Zeile 1:>" + nuls + "<"), std::string::npos);
  EXPECT_NE(run.result.output.find("Zeile 5:>" + nuls + "<"), std::string::npos);
  EXPECT_NE(run.statement.find(number), std::string::npos);
  Statement statement;
  ASSERT_TRUE(ReadStatement(run.statement, statement));
  EXPECT_EQ(statement.total, (Figures{2, 175, 70}));
}

TEST(HostileLogTest, LinesOf255And256Characters) {
  std::string full = CallLine(23, "Modem", "0190", "2,00", "00:00:30");
  full.resize(255, ' ');
  // 255 characters and CR LF: the line, then an empty one. 256: the first 255
  // are the line, the last character is one of its own.
  const std::string log = full + "\r\n" + full + "x\r\n" + full;
  const LogRun run = RunOnLog(log);
  EXPECT_EQ(run.result.exitCode, 0);
  const std::string bad = "\r\n\aFehlerhafte Zeile in LOG.LOG!\r\n";
  // The cut pieces count as lines: 1 is full, 2 empty, 3 the first 255 characters, 4 the "x", 5
  // the last full one. That makes three calls of 200 cents and 30 seconds each.
  EXPECT_NE(run.result.output.find(bad + "Zeile 2:><\r\n"), std::string::npos);
  EXPECT_NE(run.result.output.find(bad + "Zeile 4:>x<\r\n"), std::string::npos);
  Statement statement;
  ASSERT_TRUE(ReadStatement(run.statement, statement));
  EXPECT_EQ(statement.total, (Figures{3, 600, 90}));
}

TEST(HostileLogTest, CrOnlyAndLfOnlyLineEndsGiveTheSameStatement) {
  const std::vector<std::string> lines = {
      CallLine(21, "Telefon", "0123", "0,36", "00:02:15"), "15.03.95 14:22:00   21 Aufbau",
      "bad", CallLine(27, "Fax", "110", "1,92", "00:12:34"),
      CallLine(21, "Telefon", "0456", "0,12", "00:00:05")};
  std::map<std::string, LogRun> runs;
  for (const char* end : {"\r\n", "\r", "\n"}) {
    std::string log;
    for (const std::string& line : lines) log += line + end;
    runs[end] = RunOnLog(log);
  }
  for (const auto& [end, run] : runs) {
    SCOPED_TRACE(end == "\r" ? "CR" : end == "\n" ? "LF" : "CR LF");
    EXPECT_EQ(run.result.exitCode, 0);
    // All three keys exist by now, so operator[] inserts nothing while the map is being walked.
    EXPECT_EQ(run.result.output, runs["\r\n"].result.output);
    EXPECT_EQ(run.statement, runs["\r\n"].statement);
  }
  Statement statement;
  ASSERT_TRUE(ReadStatement(runs["\r\n"].statement, statement));
  // 36 + 12 cents and 135 + 5 seconds; the "Aufbau" line of device 21 and "bad" add nothing.
  EXPECT_EQ(statement.devices[21], (Figures{2, 48, 140}));
  EXPECT_EQ(statement.devices[27], (Figures{1, 192, 754}));
}

TEST(HostileLogTest, RandomBytesBetweenCalls) {
  // Fixed seeds, so that a failure can be repeated.
  for (std::uint32_t seed : {1u, 2u, 3u}) {
    SCOPED_TRACE(seed);
    // std::mt19937 yields the same numbers with every standard library, which the library's
    // distributions do not promise; with plain remainders, a seed gives the same log everywhere.
    std::mt19937 random(seed);
    std::map<int, Figures> expected;
    std::string log;
    for (int i = 0; i < 1500; ++i) {
      // Garbage of any bytes, line ends among them; closed by a line end so
      // that the call behind it starts a line.
      const std::size_t garbage = random() % 600;
      for (std::size_t k = 0; k < garbage; ++k) log += static_cast<char>(random() & 0xFF);
      log += "\r\n";
      const int device = 21 + static_cast<int>(random() % 8);
      const int cents = static_cast<int>(random() % 1000);
      // Below 3600, so the hours stay "00"; the longest texts, "9,99" and "00:59:59", fit their
      // buffers.
      const int seconds = static_cast<int>(random() % 3600);
      char cost[16], length[16];
      std::snprintf(cost, sizeof cost, "%d,%02d", cents / 100, cents % 100);
      std::snprintf(length, sizeof length, "00:%02d:%02d", seconds / 60, seconds % 60);
      log += CallLine(device, "Ger\x84t", "0" + std::to_string(random() % 100000), cost, length) +
             "\r\n";
      Figures& f = expected[device];
      f.calls += 1;
      f.cents += cents;
      f.seconds += seconds;
    }
    for (int k = 0; k < 300; ++k) log += static_cast<char>(random() & 0xFF);  // no end

    const LogRun run = RunOnLog(log);
    EXPECT_EQ(run.result.exitCode, 0);
    Statement statement;
    ASSERT_TRUE(ReadStatement(run.statement, statement));
    // Comparing the whole maps also catches garbage that yields a call, hides one or ends the
    // reading early.
    EXPECT_EQ(statement.devices, expected);
  }
}

}  // namespace
