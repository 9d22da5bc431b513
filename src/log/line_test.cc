/*
 * Checks the cutting of log bytes into lines, the test for the two date dots and the search for
 * the call-end marker in its code page 850 and UTF-8 forms. One table of inputs and expected lines
 * is run twice, once over the whole data and once through a simulated reader with a growing
 * buffer, so both ways must give equal lines. Further tables pin down the undecided cases and near
 * misses. After these, random bytes compare the fast functions with slow references: a cutter
 * written byte by byte and a plain string search.
 */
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
    // A failed EXPECT only records the failure and runs on; without this break a cut that consumes
    // nothing would loop forever.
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
    // Taken before the cut, so the cutter learns that the data is complete as soon as the last
    // chunk is in the buffer. An empty buffer before that is no end: the cutter asks for more and
    // the first chunk is delivered.
    const bool atEnd = delivered == file.size();
    if (buffer.empty() && atEnd) break;
    const LineCut cut = CutLine(buffer, atEnd);
    if (cut.needMore) {
      EXPECT_FALSE(atEnd);
      // Bounds what a reader must hold: with kLineLookahead bytes in the buffer the cutter has to
      // decide.
      EXPECT_LT(buffer.size(), kLineLookahead);
      const std::size_t n = std::min(chunk, file.size() - delivered);
      buffer.append(file.substr(delivered, n));
      delivered += n;
      continue;
    }
    lines.emplace_back(buffer.substr(0, cut.length));
    // Erases consumed, not length, so the end characters go with the line. With "one\r\n" in
    // chunks of one byte, "one\r" is still undecided; once the LF arrives, length is 3 and
    // consumed 5.
    buffer.erase(0, cut.consumed);
  }
  return lines;
}

struct CutCase {
  const char* name;
  std::string data;
  std::vector<std::string> lines;
};

// An LF directly behind a CR or LF belongs to the same end, a CR never does: "\n\n" is one end,
// "\n\r" two. A cut at full length takes no end characters, so 255 bytes and CR LF give the line
// and then an empty one, while 254 bytes and CR LF give one line. Literals are split behind \x1a
// because a following 'b' would be read as another hex digit.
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

// Chunks of one byte part every CR from its LF; 1000 is more than the longest case, which then
// arrives whole.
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

// The dots are looked for at indexes 2 and 5. "5.3.95" fails because index 2 holds '3', and
// "15.0." because it ends at index 4.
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

// The code page 850 form must not match here, nor a right second byte behind a wrong lead byte (C2
// A4).
TEST(HasUtf8CallEndMarkerTest, MatchesByteForByte) {
  struct Case {
    std::string line;
    bool marker;
  } cases[] = {
      {"15.03.95 x Gespr\xC3\xA4" "chsende", true},
      {"Gespr\xC3\xA4" "chsende", true},
      {"GGespr\xC3\xA4" "chsende\r", true},
      {"x\xA4 Gespr\xC3\xA4" "chsende", true},  // an A4 in front of the marker's
      {"15.03.95 x Gespr\xC3\xA4" "chsend", false},
      {"15.03.95 x Gespr\xC2\xA4" "chsende", false},
      {"15.03.95 x Gespr\x84" "chsende", false},
      {"espr\xC3\xA4" "chsende", false},
      {"\xA4\xA4\xA4\xA4\xA4\xA4\xA4\xA4\xA4\xA4\xA4\xA4\xA4\xA4\xA4", false},
      {"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(HasUtf8CallEndMarker(c.line), c.marker);
  }
}

// The rules written out byte by byte, as the reference for the fast cutters.
LineCut ReferenceCut(std::string_view data, bool atEnd) {
  std::size_t i = 0;
  while (i < data.size() && i < kMaxLineLength && data[i] != '\r' && data[i] != '\n') ++i;
  // Stands before the test for the end of the data: 255 bytes without an end character are decided
  // even if more may come.
  if (i == kMaxLineLength) return {i, i, false};
  if (i == data.size()) return atEnd ? LineCut{i, i, false} : LineCut{0, 0, true};
  // The end character is the last byte held, so whether an LF belongs to it is open until more
  // data or the end of the file.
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
      std::string(kUtf8CallEndMarker), "Gespr\xC3\xA4", "\xA4" "chsende",
      "\r\n",  "\n\n", "\r\r", "\x84", "n", "\t", std::string(1, '\0'), "\x0c", "15.03.95 "};
  std::string data;
  while (data.size() < size) {
    // Of 1000 values, 1000 / endEvery give an end character and the next 60 a piece: endEvery 2
    // makes half of the additions ends, 1000 one in a thousand. It must not be 0.
    const unsigned r = random() % 1000;
    if (r < 1000 / endEvery) {
      data += "\r\n\n"[random() % 3];
    } else if (r < 1000 / endEvery + 60) {
      data += pieces[random() % std::size(pieces)];
    } else {
      // The odd half draws from all 256 values, so a stray CR or LF can come from here too.
      data += static_cast<char>(r % 2 == 0 ? 'a' + random() % 26 : random() % 256);
    }
  }
  // Only ever shortens, and may cut a marker in two at the end.
  data.resize(size);
  return data;
}

TEST(CutLineTest, AgreesWithTheRulesOnRandomBytes) {
  std::mt19937 random(20240611);
  for (int round = 0; round < 20000; ++round) {
    const unsigned endEvery = 2 + random() % 300;
    const std::string data = RandomBytes(random, random() % 600, endEvery);
    // The search may begin anywhere in front of the first end character.
    const std::size_t clear = std::min(data.find_first_of("\r\n"), data.size());
    // Without an end character `clear` is the data's size, so `from` may lie beyond
    // kMaxLineLength; the cut must still fall at that length.
    const std::size_t from = clear == 0 ? 0 : random() % (clear + 1);
    for (bool atEnd : {false, true}) {
      const LineCut want = ReferenceCut(data, atEnd);
      for (const LineCut& got : {CutLine(data, atEnd), CutLine(data, atEnd, kMaxLineLength, from)}) {
        ASSERT_EQ(got.needMore, want.needMore) << "round " << round;
        ASSERT_EQ(got.length, want.length) << "round " << round;
        ASSERT_EQ(got.consumed, want.consumed) << "round " << round;
      }
    }
  }
}

TEST(HasCallEndMarkerTest, BothFormsAgreeWithASearchOnRandomLines) {
  std::mt19937 random(4711);
  for (int round = 0; round < 20000; ++round) {
    // Lengths run from 0 to 255, with end characters rare, so that marker pieces mostly stand
    // among ordinary bytes.
    const std::string line = RandomBytes(random, random() % 256, 1000);
    ASSERT_EQ(HasCallEndMarker(line), ReferenceMarker(line)) << "round " << round;
    ASSERT_EQ(HasUtf8CallEndMarker(line),
              line.find(kUtf8CallEndMarker) != std::string_view::npos)
        << "round " << round;
  }
}

}  // namespace
