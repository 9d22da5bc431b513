#include "log/line_scan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "log/line.h"

namespace {

struct Skip {
  std::size_t stop = 0;
  std::size_t count = 0;
};

// The rule written out line by line: a line is passed when CutLine ends it
// by an end character that lies in the words that may be read, it is well
// formed and shorter than maxLength, and no byte before its end is a mark
// (at most CR, or at least 0x80 with "n" five bytes behind, which takes
// the marker's 0x84 and the 0xA4 of its UTF-8 form).
Skip ReferenceSkip(const std::string& data, std::size_t start, std::size_t maxLength) {
  const std::size_t size = data.size();
  const std::size_t limit = size >= 64 + kScanOverhang ? (size - kScanOverhang) / 64 * 64 : 0;
  Skip skip{start, 0};
  for (;;) {
    const std::size_t at = skip.stop;
    if (at >= limit) return skip;
    std::size_t end = at;
    while (end < size) {
      const unsigned char b = static_cast<unsigned char>(data[end]);
      if (b <= '\r' || (b >= 0x80 && end + 5 < size && data[end + 5] == 'n')) break;
      ++end;
    }
    if (end >= limit || (data[end] != '\r' && data[end] != '\n')) return skip;
    const std::string_view line = std::string_view(data).substr(at, end - at);
    if (line.size() >= maxLength || !IsWellFormed(line)) return skip;
    // A marker is always marked.
    EXPECT_FALSE(HasCallEndMarker(line));
    EXPECT_FALSE(HasUtf8CallEndMarker(line));
    const LineCut cut = CutLine(std::string_view(data).substr(at), false, maxLength);
    EXPECT_FALSE(cut.needMore);
    EXPECT_EQ(cut.length, line.size());
    skip.stop += cut.consumed;
    ++skip.count;
  }
}

// Every path from every line start, against the reference.
void CheckEveryStart(const std::string& data, std::size_t maxLength) {
  std::vector<std::size_t> starts{0};
  for (std::string_view rest = data; !rest.empty();) {
    const LineCut cut = CutLine(rest, true, maxLength);
    rest.remove_prefix(cut.consumed);
    starts.push_back(data.size() - rest.size());
  }
  const std::size_t size = data.size();
  const std::size_t limit = size >= 64 + kScanOverhang ? (size - kScanOverhang) / 64 * 64 : 0;
  for (ScanPath path : AvailableScanPaths()) {
    SCOPED_TRACE(testing::Message()
                 << "path " << static_cast<int>(path));
    ScopedScanPathForTesting scoped(path);
    EXPECT_EQ(ActiveScanPath(), path);
    // The bytes in a block of their own size: a sanitizer catches any read
    // behind them.
    const std::unique_ptr<char[]> exact(new char[size]);
    std::copy(data.begin(), data.end(), exact.get());
    for (std::size_t start : starts) {
      ScanBatch batch;
      SkipPlainLines(exact.get(), size, start, maxLength, batch, LineEnds::kKostbuch);
      // The rule from line to line: plain lines passed, then a line cut
      // when its first CR or LF is in the words and within maxLength.
      std::size_t from = start, cut = 0;
      for (;;) {
        const Skip plain = ReferenceSkip(data, from, maxLength);
        const std::size_t at = plain.stop;
        const std::size_t end = data.find_first_of("\r\n", at);
        const bool cuttable = end != std::string::npos && end < limit && end - at < maxLength;
        if (!cuttable || cut == ScanBatch::kCapacity) {
          if (cut == ScanBatch::kCapacity) {
            ASSERT_EQ(batch.stop, from) << "from " << start;
            ASSERT_EQ(batch.passedBehind, 0u) << "from " << start;
          } else {
            ASSERT_EQ(batch.stop, at) << "from " << start;
            ASSERT_EQ(batch.passedBehind, plain.count) << "from " << start;
          }
          ASSERT_EQ(batch.size, cut) << "from " << start;
          break;
        }
        ASSERT_LT(cut, batch.size) << "from " << start << ", line at " << at;
        const ScannedLine& got = batch.lines[cut++];
        const LineCut want = CutLine(std::string_view(data).substr(at), false, maxLength);
        ASSERT_FALSE(want.needMore);
        ASSERT_EQ(got.start, at) << "from " << start;
        ASSERT_EQ(got.passedBefore, plain.count) << "from " << start;
        ASSERT_EQ(got.length, want.length) << "from " << start;
        ASSERT_EQ(got.consumed, want.consumed) << "from " << start;
        // The reader takes a vouched line as a call without looking again.
        if (got.callEnd) {
          const std::string_view text = std::string_view(data).substr(at, want.length);
          ASSERT_TRUE(IsWellFormed(text) && text.ends_with(kCallEndMarker)) << "from " << start;
        }
        from = at + want.consumed;
      }
      // No line end in front of clearTo, so the stopped line cuts the same
      // when its end is searched from there.
      ASSERT_GE(batch.clearTo, batch.stop);
      ASSERT_LE(batch.clearTo, data.size());
      const std::string_view rest = std::string_view(data).substr(batch.stop);
      ASSERT_EQ(rest.substr(0, batch.clearTo - batch.stop).find_first_of("\r\n"),
                std::string_view::npos)
          << "from " << start;
      const LineCut whole = CutLine(rest, false, maxLength);
      const LineCut hinted = CutLine(rest, false, maxLength, batch.clearTo - batch.stop);
      ASSERT_EQ(hinted.length, whole.length);
      ASSERT_EQ(hinted.consumed, whole.consumed);
      ASSERT_EQ(hinted.needMore, whole.needMore);
    }
  }
}

// Log-like lines, most plain, among them calls, near misses of the marker,
// other line ends and control bytes, malformed, short and long lines.
std::string LogLike(std::mt19937& random, std::size_t size) {
  static const std::string texts[] = {"W\x84hlt '0123'",
                                      "Gespr\x84"
                                      "ch gehalten",
                                      "Z\x84hler 3 Tr\x84gerdienst",
                                      "Gespr\x84"
                                      "chsende",
                                      "x Gespr\x84"
                                      "chsend",
                                      "\x84"
                                      "abcdn",
                                      "Status\tB-Kanal",
                                      std::string(1, '\0'),
                                      "Leitung belegt",
                                      "\x0c",
                                      std::string(300, 'L'),
                                      std::string(200, 'l'),
                                      "\x84"
                                      "xxxxn",
                                      "Gespr\xC3\xA4"
                                      "chsende",
                                      "Gespr\xC3\xA4"
                                      "ch",
                                      "\xA4"
                                      "xxxxn",
                                      "\xB4"
                                      "xxxxn",
                                      // the bounds of the marks' bytes
                                      "\x7F"
                                      "xxxxn",
                                      "\x80"
                                      "xxxxn",
                                      "\xFF"
                                      "xxxxn",
                                      "\x0E"};
  static const std::string heads[] = {
      "15.03.95 10:00:00   21 'A' ", "15.03.95 ", "ab.cd.", "ab.", "15.0395 ", "", "1.03.95 "};
  static const std::string ends[] = {"\r\n", "\r\n", "\r\n", "\n", "\r", "\n\n", "\r\r\n"};
  std::string data;
  while (data.size() < size) {
    const unsigned r = random() % 100;
    data += r < 80 ? heads[0] : heads[random() % std::size(heads)];
    data += texts[random() % std::size(texts)];
    data += std::string(random() % 70, 'x');
    data += r < 70 ? ends[0] : ends[random() % std::size(ends)];
  }
  data.resize(size);
  return data;
}

TEST(SkipPlainLinesTest, EveryPathPassesTheLinesOfTheRule) {
  std::mt19937 random(1995);
  for (int round = 0; round < 400; ++round) {
    SCOPED_TRACE(testing::Message() << "round " << round);
    const std::string data = LogLike(random, random() % 2500);
    CheckEveryStart(data, round % 3 == 0   ? 64
                          : round % 3 == 1 ? kMaxLineLength
                                           : std::numeric_limits<std::size_t>::max());
  }
}

TEST(SkipPlainLinesTest, LinesOfEveryLengthAroundTheWords) {
  // A run of equal lines for each length puts their ends on every byte of
  // a word, CR LF split across two words among them.
  for (std::size_t length : {5u, 6u, 7u, 62u, 63u, 64u, 65u, 127u, 128u, 200u, 253u, 254u, 255u}) {
    SCOPED_TRACE(length);
    std::string line = "15.03.95 " + std::string(length > 9 ? length - 9 : 0, 'x');
    line.resize(length);
    std::string data;
    while (data.size() < 4000) data += line + "\r\n";
    CheckEveryStart(data, kMaxLineLength);
  }
}

TEST(SkipPlainLinesTest, LinesAroundTheCutLengthOnEveryByte) {
  // A line at or above the cut length is never passed, wherever it begins
  // in a word: lengths around cut lengths of two and three words and 255.
  for (std::size_t maxLength : {128u, 191u, 192u, 193u, 255u}) {
    for (std::size_t length = maxLength - 2; length <= maxLength + 1; ++length) {
      SCOPED_TRACE(testing::Message() << "cut " << maxLength << ", length " << length);
      std::string line = "15.03.95 " + std::string(length - 9, 'x');
      std::string data;
      // Plain lines of other lengths in between shift the long one's start
      // over every byte of a word, also right behind a CR LF split between
      // two words.
      for (std::size_t k = 0; data.size() < 6000; ++k)
        data += line + "\r\n" + "15.03.95 " + std::string(k % 64, 'y') + "\r\n";
      CheckEveryStart(data, maxLength);
    }
  }
}

TEST(SkipPlainLinesTest, CallEndLinesOfEveryLengthAroundTheWords) {
  // Call-end lines as the log writes them, between plain lines and one
  // behind the other, put their marker, CR and LF on every byte of a word.
  const std::string marker(kCallEndMarker);
  for (std::size_t length = 9 + marker.size(); length < 200; length += 7) {
    SCOPED_TRACE(length);
    const std::string call = "15.03.95 " + std::string(length - 9 - marker.size(), 'y') + marker;
    std::string data;
    for (int i = 0; data.size() < 3000; ++i)
      data += (i % 3 == 0 ? "15.03.95 plain\r\n" : "") + call + "\r\n";
    CheckEveryStart(data, kMaxLineLength);
    CheckEveryStart(data, std::numeric_limits<std::size_t>::max());
  }
}

TEST(SkipPlainLinesTest, CallEndLineAtTheEndOfTheWordsReadsNoFurther) {
  // A call-end line whose LF or CR LF ends the last word that may be read,
  // before a rest too short for another word: nothing behind the data is
  // read (a sanitizer sees it), and the lines are those of the rule.
  const std::string call =
      "15.03.95 10:00:00   21 'A' '0123', 1 Einheiten, 0,12, Dauer 00:00:42 "
      "Gespr\x84"
      "chsende\r\n";
  for (std::size_t callEnd : {127u, 128u, 129u, 191u, 192u}) {
    for (std::size_t rest = 0; rest < 70; ++rest) {
      SCOPED_TRACE(testing::Message() << "call end " << callEnd << ", rest " << rest);
      const std::size_t lead = callEnd - call.size();
      std::string data = "15.03.95 " + std::string(lead - 11, 'x') + "\r\n" + call;
      data += std::string(rest, 'y');
      CheckEveryStart(data, kMaxLineLength);
    }
  }
}

TEST(SkipPlainLinesTest, CutsACallEndLineAndGoesOn) {
  const std::string plain = "15.03.95 10:00:00   21 'A' Leitung belegt\r\n";
  const std::string tail =
      " 10:00:00   21 'A' '0123', 1 Einheiten, 0,12, Dauer 00:00:42 "
      "Gespr\x84"
      "chsende\r\n";
  // Only a well-formed line is vouched for as a call; one without its dots
  // is cut all the same, for the reader to judge.
  for (const bool wellFormed : {true, false}) {
    const std::string call = (wellFormed ? "15.03.95" : "15-03-95") + tail;
    std::string data;
    for (int i = 0; i < 10; ++i) data += plain;
    const std::size_t callAt = data.size();
    data += call;
    for (int i = 0; i < 10; ++i) data += plain;
    for (ScanPath path : AvailableScanPaths()) {
      SCOPED_TRACE(testing::Message() << "path " << static_cast<int>(path) << ", well formed " << wellFormed);
      ScopedScanPathForTesting scoped(path);
      ScanBatch batch;
      SkipPlainLines(data.data(), data.size(), 0, kMaxLineLength, batch);
      // The call line is cut between the plain lines, its end being in the
      // words read; the passing goes on behind it to the end of its words.
      ASSERT_EQ(batch.size, 1u);
      EXPECT_EQ(batch.lines[0].start, callAt);
      EXPECT_EQ(batch.lines[0].passedBefore, 10u);
      EXPECT_EQ(batch.lines[0].length, call.size() - 2);
      EXPECT_EQ(batch.lines[0].consumed, call.size());
      EXPECT_EQ(batch.lines[0].callEnd, wellFormed);
      EXPECT_GE(batch.passedBehind, 8u);
      EXPECT_EQ(batch.stop, callAt + call.size() + batch.passedBehind * plain.size());
    }
  }
}

TEST(SkipPlainLinesTest, WidestPathOfTheCpuIsChosen) {
  EXPECT_EQ(ActiveScanPath(), AvailableScanPaths().back());
#if defined(__x86_64__)
  EXPECT_GE(AvailableScanPaths().size(), 2u);  // SSE2 at least
#endif
}

}  // namespace
