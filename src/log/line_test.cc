#include "log/line.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

// Cuts the whole of a file's bytes into lines.
std::vector<std::string> CutAll(std::string_view data) {
  std::vector<std::string> lines;
  while (!data.empty()) {
    const LineCut cut = CutLine(data, true);
    EXPECT_FALSE(cut.needMore);
    EXPECT_GT(cut.consumed, 0u);
    if (cut.needMore || cut.consumed == 0) break;
    lines.emplace_back(data.substr(0, cut.length));
    data.remove_prefix(cut.consumed);
  }
  return lines;
}

// Cuts the bytes as a reader that receives them `chunk` bytes at a time.
std::vector<std::string> CutInChunks(std::string_view file, std::size_t chunk) {
  std::vector<std::string> lines;
  std::string buffer;
  std::size_t delivered = 0;
  for (;;) {
    const bool atEnd = delivered == file.size();
    if (buffer.empty() && atEnd) break;
    const LineCut cut = CutLine(buffer, atEnd);
    if (cut.needMore) {
      EXPECT_FALSE(atEnd);
      EXPECT_LT(buffer.size(), kLineLookahead);
      const std::size_t n = std::min(chunk, file.size() - delivered);
      buffer.append(file.substr(delivered, n));
      delivered += n;
      continue;
    }
    lines.emplace_back(buffer.substr(0, cut.length));
    buffer.erase(0, cut.consumed);
  }
  return lines;
}

struct CutCase {
  const char* name;
  std::string data;
  std::vector<std::string> lines;
};

std::vector<CutCase> CutCases() {
  const std::string a255(255, 'a');
  const std::string b300 = std::string(255, 'b') + std::string(45, 'c');
  return {
      {"crlf", "one\r\ntwo\r\n", {"one", "two"}},
      {"lone_cr", "one\rtwo\r", {"one", "two"}},
      {"lone_lf", "one\ntwo\n", {"one", "two"}},
      {"lf_lf_is_one_end", "one\n\ntwo", {"one", "two"}},
      {"cr_cr_gives_empty_line", "one\r\rtwo", {"one", "", "two"}},
      {"lf_cr_gives_empty_line", "one\n\rtwo", {"one", "", "two"}},
      {"crlf_lf_is_one_end_then_empty", "one\r\n\ntwo", {"one", "", "two"}},
      {"last_line_without_end", "one\r\ntwo", {"one", "two"}},
      {"empty_lines", "\r\n\r\n", {"", ""}},
      {"ctrl_z_is_ordinary", "a\x1a" "b\r\n\x1a", {"a\x1a" "b", "\x1a"}},
      {"nul_is_ordinary", std::string("a\0b\n", 4), {std::string("a\0b", 3)}},
      {"exactly_255_then_crlf", a255 + "\r\nx", {a255, "", "x"}},
      {"exactly_255_at_end", a255, {a255}},
      {"254_then_crlf", std::string(254, 'd') + "\r\nx", {std::string(254, 'd'), "x"}},
      {"300_split_255_45", b300 + "\r\n", {std::string(255, 'b'), std::string(45, 'c')}},
      {"510_split_twice", std::string(510, 'e'), {std::string(255, 'e'), std::string(255, 'e')}},
  };
}

TEST(CutLineTest, CutsWholeFilesByTheRules) {
  for (const CutCase& c : CutCases()) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CutAll(c.data), c.lines);
  }
}

TEST(CutLineTest, SameLinesWhateverTheDataArrivesIn) {
  for (const CutCase& c : CutCases()) {
    for (std::size_t chunk : {1u, 2u, 3u, 7u, 256u, 1000u}) {
      SCOPED_TRACE(std::string(c.name) + " chunk " + std::to_string(chunk));
      EXPECT_EQ(CutInChunks(c.data, chunk), c.lines);
    }
  }
}

TEST(CutLineTest, AsksForMoreOnlyWhenUndecided) {
  struct Case {
    std::string data;
    bool atEnd;
    bool needMore;
  } cases[] = {
      {"", false, true},
      {"abc", false, true},               // the line may go on
      {"abc\r", false, true},             // a LF may follow the CR
      {"abc\n", false, true},             // a second LF may follow
      {"abc\r\n", false, false},
      {"abc\rx", false, false},
      {std::string(255, 'a'), false, false},  // full length decides
      {std::string(254, 'a') + "\r", false, true},
      {"abc", true, false},
      {"abc\r", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.data.size());
    EXPECT_EQ(CutLine(c.data, c.atEnd).needMore, c.needMore);
  }
}

TEST(CutLineTest, EmptyDataAtEndGivesNothing) {
  const LineCut cut = CutLine("", true);
  EXPECT_FALSE(cut.needMore);
  EXPECT_EQ(cut.consumed, 0u);
  EXPECT_EQ(cut.length, 0u);
}

TEST(IsWellFormedTest, DotsAtThirdAndSixth) {
  struct Case {
    std::string line;
    bool wellFormed;
  } cases[] = {
      {"15.03.95 14:22:10", true},
      {"12.34.56", true},
      {"ab.cd.", true},  // nothing but the two dots is looked at
      {"5.3.95 10:00:00", false},
      {"15.03-95", false},
      {"15-03.95", false},
      {"", false},
      {"1", false},
      {"15.03", false},  // a missing sixth byte is no dot
      {"15.0.", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(IsWellFormed(c.line), c.wellFormed);
  }
}

TEST(HasCallEndMarkerTest, MatchesByteForByte) {
  struct Case {
    std::string line;
    bool marker;
  } cases[] = {
      {"15.03.95 x Gespr\x84" "chsende", true},
      {"Gespr\x84" "chsende am Anfang", true},
      {"GGespr\x84" "chsende", true},  // a false start just before the match
      {"15.03.95 x Gespr\x84" "chsend", false},
      {"15.03.95 x GESPR\x8e" "CHSENDE", false},
      {"15.03.95 x Gespraechsende", false},
      {"15.03.95 x Gespr\xe4" "chsende", false},  // Latin-1 a-umlaut
      {"15.03.95 x gespr\x84" "chsende", false},
      {"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(HasCallEndMarker(c.line), c.marker);
  }
}

// The rules written out byte by byte, as the reference for the fast cutters.
LineCut ReferenceCut(std::string_view data, bool atEnd) {
  std::size_t i = 0;
  while (i < data.size() && i < kMaxLineLength && data[i] != '\r' && data[i] != '\n') ++i;
  if (i == kMaxLineLength) return {i, i, false};
  if (i == data.size()) return atEnd ? LineCut{i, i, false} : LineCut{0, 0, true};
  if (i + 1 == data.size()) return atEnd ? LineCut{i, i + 1, false} : LineCut{0, 0, true};
  return {i, i + 1 + (data[i + 1] == '\n' ? 1u : 0u), false};
}

bool ReferenceMarker(std::string_view line) {
  return line.find(kCallEndMarker) != std::string_view::npos;
}

// Random bytes with line ends, control bytes, 0x84 and pieces of the marker
// mixed in; `endEvery` sets how often an end character comes.
std::string RandomBytes(std::mt19937& random, std::size_t size, unsigned endEvery) {
  static const std::string pieces[] = {
      std::string(kCallEndMarker), "Gespr\x84" "chsbeginn", "\x84" "chsen", "W\x84hlt",
      "\r\n",  "\n\n", "\r\r", "\x84", "n", "\t", std::string(1, '\0'), "\x0c", "15.03.95 "};
  std::string data;
  while (data.size() < size) {
    const unsigned r = random() % 1000;
    if (r < 1000 / endEvery) {
      data += "\r\n\n"[random() % 3];
    } else if (r < 1000 / endEvery + 60) {
      data += pieces[random() % std::size(pieces)];
    } else {
      data += static_cast<char>(r % 2 == 0 ? 'a' + random() % 26 : random() % 256);
    }
  }
  data.resize(size);
  return data;
}

TEST(CutLineTest, AgreesWithTheRulesOnRandomBytes) {
  std::mt19937 random(20240611);
  for (int round = 0; round < 20000; ++round) {
    const unsigned endEvery = 2 + random() % 300;
    const std::string data = RandomBytes(random, random() % 600, endEvery);
    for (bool atEnd : {false, true}) {
      const LineCut want = ReferenceCut(data, atEnd);
      const LineCut got = CutLine(data, atEnd);
      ASSERT_EQ(got.needMore, want.needMore) << "round " << round;
      ASSERT_EQ(got.length, want.length) << "round " << round;
      ASSERT_EQ(got.consumed, want.consumed) << "round " << round;
    }
  }
}

TEST(HasCallEndMarkerTest, AgreesWithASearchOnRandomLines) {
  std::mt19937 random(4711);
  for (int round = 0; round < 20000; ++round) {
    const std::string line = RandomBytes(random, random() % 256, 1000);
    ASSERT_EQ(HasCallEndMarker(line), ReferenceMarker(line)) << "round " << round;
  }
}

// Walks a buffer with LineMap as the reader does, each line checked
// against the reference; lines near the end go to CutLine. Then walks it
// again passing over plain lines, which must stop at each other line. Both
// under each scan path of the CPU.
void CheckMapOver(const std::string& data, bool atEnd) {
  for (ScanPath path : AvailableScanPaths()) {
    SCOPED_TRACE(testing::Message() << "scan path " << static_cast<int>(path));
    ScopedScanPathForTesting scoped(path);
    struct Line {
      std::size_t start;
      bool plain;  // well formed, no marker
    };
    std::vector<Line> lines;
    LineMap map;
    map.Reset(data.data(), data.size());
    std::size_t start = 0;
    while (map.Covers(start)) {
      const std::string_view rest = std::string_view(data).substr(start);
      const LineCut want = ReferenceCut(rest, atEnd);
      const LineCut got = map.Cut(start);
      ASSERT_FALSE(want.needMore) << "at " << start;
      ASSERT_EQ(got.needMore, false) << "at " << start;
      ASSERT_EQ(got.length, want.length) << "at " << start;
      ASSERT_EQ(got.consumed, want.consumed) << "at " << start;
      const std::string_view line = rest.substr(0, got.length);
      const std::size_t from = got.markerFrom;
      ASSERT_LE(from, got.length);
      const bool marker = from < got.length && HasCallEndMarker(line, from);
      ASSERT_EQ(marker, ReferenceMarker(line)) << "at " << start;
      lines.push_back({start, IsWellFormed(line) && !marker});
      start += got.consumed;
    }
    // The map leaves only the last bytes to CutLine: less than a line's
    // lookahead and the bytes of the last, partial word.
    ASSERT_GT(start + kLineLookahead + 64 + 5, data.size());

    LineMap skipping;
    skipping.Reset(data.data(), data.size());
    std::size_t at = 0, counted = 0;  // index into lines, lines passed
    while (at < lines.size() && skipping.Covers(lines[at].start)) {
      const std::size_t before = counted, atBefore = at;
      const std::size_t stop = skipping.SkipPlain(lines[at].start, kMaxLineLength, counted);
      while (at < lines.size() && lines[at].start < stop) ASSERT_TRUE(lines[at++].plain);
      ASSERT_EQ(counted - before, at - atBefore);
      if (at == lines.size()) break;
      ASSERT_EQ(lines[at].start, stop);
      if (!skipping.Covers(stop)) break;
      // A plain line is left to Next only when it is cut at the maximum,
      // holds another control byte, or a candidate of the marker.
      const LineCut cut = skipping.Cut(stop);
      const std::string_view text = std::string_view(data).substr(stop, cut.length);
      const bool leftToNext = cut.length == kMaxLineLength ||
                              cut.markerFrom < cut.length ||
                              std::any_of(text.begin(), text.end(), [](char c) {
                                return static_cast<unsigned char>(c) <= 0x0d;
                              });
      ASSERT_TRUE(!lines[at].plain || leftToNext) << "stopped before a plain line at " << stop;
      ++at;
    }
  }
}

TEST(LineMapTest, CutsLikeTheRulesOnRandomBuffers) {
  std::mt19937 random(1995);
  for (int round = 0; round < 3000; ++round) {
    SCOPED_TRACE(round);
    const unsigned endEvery = 2 + random() % 400;
    const std::string data = RandomBytes(random, random() % 3000, endEvery);
    CheckMapOver(data, round % 2 == 0);
  }
}

TEST(LineMapTest, LargeBuffersMappedAheadInSteps) {
  std::mt19937 random(2);
  for (unsigned endEvery : {3u, 40u, 90u, 260u, 2000u}) {
    SCOPED_TRACE(endEvery);
    CheckMapOver(RandomBytes(random, 200 * 1024 + random() % 1000, endEvery), false);
  }
}

TEST(LineMapTest, CallEndLinesAmongNearMisses) {
  // Log-like lines: most hold a 0x84, a few the marker, some only its
  // beginning or its end.
  std::mt19937 random(7);
  const char* const texts[] = {"W\x84hlt '0123'", "Gespr\x84" "ch gehalten", "Gespr\x84" "chsbeginn",
                               "Z\x84hler 3 Tr\x84gerdienst", "Dauer 00:01:00 Gespr\x84" "chsende",
                               "Gespr\x84" "chsende", "x Gespr\x84" "chsend", "espr\x84" "chsende x",
                               "Status"};
  std::string data;
  while (data.size() < 100 * 1024) {
    data += "15.03.95 10:00:00   21 'A' ";
    data += texts[random() % std::size(texts)];
    data += "\r\n";
  }
  CheckMapOver(data, false);
}

}  // namespace
