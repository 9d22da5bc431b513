/*
 * Checks LogReader against reference results, on log files written to temporary directories.
 * ReadAll drains a reader through Next alone. Its lines are compared with those of CutAll, which
 * cuts the same bytes without any refill, and then serve in turn as the reference for
 * ReadSkipping, which mixes in SkipPlainLines and NextCut. The generated logs are at least three
 * read blocks long, so lines also run across refills. Small special files cover buffer growth, the
 * empty file, the end test and injected read failures.
 */
#include "log/log_reader.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <random>
#include <string>
#include <vector>

#include "program_runner.h"

namespace {

// The three vectors grow together, one entry per line handed out, so one index serves them all.
// The texts are copies, because a LogLine's view is valid only until the next read. `last` is the
// status that ended the reading; ReadSkipping leaves `error` at 0.
struct ReadLines {
  std::vector<std::string> texts;
  std::vector<std::int64_t> numbers;
  std::vector<bool> callEnds;
  ReadStatus last = ReadStatus::kLine;
  int error = 0;
};

ReadLines ReadAll(const std::string& path, std::size_t maxLineLength) {
  FileHandle file;
  EXPECT_EQ(OpenForReading(path, file), 0);
  LogReader reader(maxLineLength);
  reader.Attach(file);
  ReadLines read;
  LogLine line;
  while ((read.last = reader.Next(line)) == ReadStatus::kLine) {
    read.texts.emplace_back(line.text);
    read.numbers.push_back(line.number);
    read.callEnds.push_back(IsCallEndLine(line));
  }
  read.error = reader.error();
  return read;
}

// All bytes are at hand, so atEnd is true from the first cut and needMore is not looked at.
std::vector<std::string> CutAll(std::string_view data, std::size_t maxLineLength) {
  std::vector<std::string> lines;
  while (!data.empty()) {
    const LineCut cut = CutLine(data, true, maxLineLength);
    lines.emplace_back(data.substr(0, cut.length));
    data.remove_prefix(cut.consumed);
  }
  return lines;
}

// Lines of every length up to several blocks, every kind of end, and the
// call-end marker here and there.
std::string RandomLog(unsigned seed) {
  std::mt19937 random(seed);
  const char* const ends[] = {"\r\n", "\r", "\n", "\n\n", "\r\r"};
  std::string data;
  while (data.size() < 3 * kLogBlockSize) {
    const unsigned kind = random() % 50;
    // Kind 0 gives at least a full block, so a reader of whole lines has to grow its buffer.
    // Lengths of 200 to 599 fall on both sides of the 255-byte cut. The rest have 0 to 119 bytes,
    // and an empty one lets two line ends meet.
    const std::size_t length = kind == 0 ? kLogBlockSize + random() % kLogBlockSize
                               : kind < 5 ? 200 + random() % 400
                                          : random() % 120;
    std::string line;
    for (std::size_t i = 0; i < length; ++i) line += static_cast<char>('a' + random() % 26);
    // Kinds 1, 8, 15 and so on up to 43. replace stops at the end of the string: in a line of 21
    // bytes it starts at 10 and takes the 11 bytes left, not 13.
    if (kind % 7 == 1 && line.size() > 20) line.replace(line.size() / 2, 13, kCallEndMarker);
    data += line;
    data += ends[random() % 5];
  }
  return data + "last line without end";
}

TEST(LogReaderTest, LinesAsTheRulesCutTheWholeFile) {
  const std::string dir = MakeTempDir();
  for (unsigned seed : {1u, 2u}) {
    const std::string data = RandomLog(seed);
    const std::string path = dir + "/LOG" + std::to_string(seed);
    WriteFileBytes(path, data);
    for (std::size_t max : {kMaxLineLength, kWholeLines}) {
      SCOPED_TRACE(testing::Message() << "seed " << seed << " max " << max);
      const ReadLines read = ReadAll(path, max);
      const std::vector<std::string> expected = CutAll(data, max);
      EXPECT_EQ(read.last, ReadStatus::kEnd);
      // Has to stop the test on a difference, since the loop below indexes `read` by the size of
      // `expected`.
      ASSERT_EQ(read.texts, expected);
      for (std::size_t i = 0; i < expected.size(); ++i) {
        ASSERT_EQ(read.numbers[i], static_cast<std::int64_t>(i + 1));
        ASSERT_EQ(read.callEnds[i], HasCallEndMarker(expected[i])) << "line " << i + 1;
      }
    }
  }
}

// The lines that SkipPlainLines does not pass over, with their numbers, as
// a reader that uses it sees them; with `cutFirst`, each taken by NextCut
// where it gives one.
ReadLines ReadSkipping(const std::string& path, std::size_t maxLineLength, bool cutFirst) {
  FileHandle file;
  EXPECT_EQ(OpenForReading(path, file), 0);
  LogReader reader(maxLineLength);
  reader.Attach(file);
  ReadLines read;
  LogLine line;
  for (;;) {
    const std::int64_t before = reader.lineNumber();
    // NextCut gives lines only after Next has handed one out from the same batch, so the other
    // branch starts each batch. When it returns false, the reader has not moved and SkipPlainLines
    // goes on from there.
    if (cutFirst && reader.NextCut(line)) {
      EXPECT_GT(line.number, before);
      EXPECT_EQ(reader.lineNumber(), line.number);
    } else {
      const std::size_t passed = reader.SkipPlainLines();
      EXPECT_EQ(reader.lineNumber(), before + static_cast<std::int64_t>(passed));
      // Needed even when nothing was passed over: SkipPlainLines never refills the buffer, so only
      // Next brings in more bytes or finds the end.
      if ((read.last = reader.Next(line)) != ReadStatus::kLine) break;
    }
    // What the passing vouches for holds.
    if (line.callEnd) {
      EXPECT_TRUE(IsWellFormed(line.text) && HasCallEndMarker(line.text)) << line.text;
    }
    read.texts.emplace_back(line.text);
    read.numbers.push_back(line.number);
    read.callEnds.push_back(IsCallEndLine(line));
  }
  return read;
}

TEST(LogReaderTest, PlainLinesPassedOverAreCountedUnderEveryScanPath) {
  // Log-like lines, most of them plain, between lines of every kind.
  std::mt19937 random(3);
  std::string data;
  while (data.size() < 3 * kLogBlockSize) {
    const unsigned kind = random() % 40;
    std::string line = "15.03.95 10:00:00   21 'A' W\x84hlt";
    // The literal is split because a hex escape takes every hex digit behind it, and the "c" would
    // become part of \x84.
    if (kind == 0) line = "15.03.95 10:00:00   21 'A' Gespr\x84" "chsende";
    if (kind == 1) line = "kein Datum";
    // 309 to 608 bytes: two or three pieces at 255 bytes, one line with kWholeLines.
    if (kind == 2) line = "15.03.95 " + std::string(300 + random() % 300, 'x');
    if (kind == 3) line = "15.03.95\tTab";
    if (kind == 4) line = "15.0";
    // Holds the marker, but with a "-" in the date. callEnd promises a well-formed line too, so
    // the marker alone must not set it.
    if (kind == 7) line = "15.03-95 10:00:00   21 'A' Gespr\x84" "chsende";
    data += line + (kind == 5 ? "\r" : kind == 6 ? "\n" : "\r\n");
  }
  const std::string dir = MakeTempDir();
  const std::string path = dir + "/LOG";
  WriteFileBytes(path, data);
  for (ScanPath scanPath : AvailableScanPaths()) {
    ScopedScanPathForTesting scoped(scanPath);
    for (std::size_t max : {kMaxLineLength, kWholeLines})
    for (bool cutFirst : {false, true}) {
      SCOPED_TRACE(testing::Message() << "path " << static_cast<int>(scanPath) << " max " << max
                                      << " cut first " << cutFirst);
      const ReadLines all = ReadAll(path, max);
      const ReadLines skipping = ReadSkipping(path, max, cutFirst);
      EXPECT_EQ(skipping.last, ReadStatus::kEnd);
      if (cutFirst) {  // the same lines as by SkipPlainLines and Next alone
        EXPECT_EQ(skipping.numbers, ReadSkipping(path, max, false).numbers);
      }
      // Each line Next gives is the line of its number; plain lines may be
      // among them, every other line must be.
      std::size_t next = 0;  // index into all
      for (std::size_t i = 0; i < skipping.texts.size(); ++i) {
        // Numbers count from 1, indexes from 0. If the lines given are numbers 1 and 5, `next` is
        // 1 and k is 4 at the second, so indexes 1 to 3 were passed over and must be plain. A k
        // below `next` would mean a line given twice or out of order.
        const std::size_t k = static_cast<std::size_t>(skipping.numbers[i] - 1);
        ASSERT_LT(k, all.texts.size());
        ASSERT_GE(k, next);
        for (; next < k; ++next)
          ASSERT_TRUE(IsWellFormed(all.texts[next]) && !all.callEnds[next]) << "line " << next + 1;
        EXPECT_EQ(skipping.texts[i], all.texts[k]);
        EXPECT_EQ(skipping.callEnds[i], all.callEnds[k]);
        next = k + 1;
      }
      // Lines passed over behind the last one given.
      for (; next < all.texts.size(); ++next)
        ASSERT_TRUE(IsWellFormed(all.texts[next]) && !all.callEnds[next]) << "line " << next + 1;
      EXPECT_LT(skipping.texts.size(), all.texts.size() / 2);  // most were passed over
    }
  }
}

TEST(LogReaderTest, WholeLinesAreNeverCut) {
  const std::string dir = MakeTempDir();
  const std::string path = dir + "/LOG";
  // 786441 bytes, so the buffer of 256 KiB has to double twice.
  const std::string longLine = "15.03.95 " + std::string(3 * kLogBlockSize, 'x');
  WriteFileBytes(path, "01.02.95 a\r\n" + longLine + "\r\n01.02.95 b");
  const ReadLines whole = ReadAll(path, kWholeLines);
  // The parentheses keep the macro from splitting its arguments at the commas within the braces.
  EXPECT_EQ(whole.texts, (std::vector<std::string>{"01.02.95 a", longLine, "01.02.95 b"}));
  // kostbuch's reader makes pieces of 255 bytes of the same line.
  const ReadLines cut = ReadAll(path, kMaxLineLength);
  // The division rounds up: 3084 full pieces and one of 21 bytes, plus the two short lines.
  EXPECT_EQ(cut.texts.size(), 2 + (longLine.size() + kMaxLineLength - 1) / kMaxLineLength);
}

TEST(LogReaderTest, EmptyFileEndsAtOnce) {
  const std::string dir = MakeTempDir();
  WriteFileBytes(dir + "/LOG", "");
  const ReadLines read = ReadAll(dir + "/LOG", kMaxLineLength);
  EXPECT_TRUE(read.texts.empty());
  EXPECT_EQ(read.last, ReadStatus::kEnd);
}

// The end test says whether a line follows; only Next hands one out.
TEST(LogReaderTest, EndTestTellsALineFollowsFromTheEnd) {
  const std::string dir = MakeTempDir();
  WriteFileBytes(dir + "/LOG", "a\r\nb");
  FileHandle file;
  ASSERT_EQ(OpenForReading(dir + "/LOG", file), 0);
  LogReader reader;
  reader.Attach(file);
  LogLine line;
  // "b" has no line end, so Next can give it only after a further read has found the end of the
  // file.
  for (const char* text : {"a", "b"}) {
    EXPECT_EQ(reader.AtEnd(), ReadStatus::kLineFollows);
    ASSERT_EQ(reader.Next(line), ReadStatus::kLine);
    EXPECT_EQ(line.text, text);
  }
  EXPECT_EQ(reader.AtEnd(), ReadStatus::kEnd);
  EXPECT_EQ(reader.Next(line), ReadStatus::kEnd);
}

TEST(LogReaderTest, FailedReadsAreReportedAsValues) {
  const std::string dir = MakeTempDir();
  const std::string path = dir + "/LOG";
  WriteFileBytes(path, "15.03.95 first line\r\n15.03.95 second line\r\n");
  const struct {
    std::size_t after;
    // The first line takes 21 bytes with its "\r\n". At 21 nothing is left unread and the read
    // fails in AtEnd; at 30 nine bytes of the second line are at hand, so AtEnd reports a line and
    // the read in CutNext fails. Those nine bytes are not handed out.
    ReadStatus status;
    std::size_t lines;
  } cases[] = {
      {0, ReadStatus::kEndTestFailed, 0},   // the first read
      {21, ReadStatus::kEndTestFailed, 1},  // behind a complete line
      {30, ReadStatus::kLineFailed, 1},     // within the second line
  };
  for (const auto& c : cases) {
    for (std::size_t max : {kMaxLineLength, kWholeLines}) {
      SCOPED_TRACE(testing::Message() << "after " << c.after << " max " << max);
      InjectReadFailureForTesting(c.after, EIO);
      const ReadLines read = ReadAll(path, max);
      EXPECT_EQ(read.last, c.status);
      EXPECT_EQ(read.error, EIO);
      EXPECT_EQ(read.texts.size(), c.lines);
    }
  }
}

}  // namespace
