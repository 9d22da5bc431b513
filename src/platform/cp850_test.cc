/*
 * Checks the code page 850 conversions in both directions, partly against literal bytes and partly
 * against a second, plainer encoder kept in this file. That encoder takes its code points from
 * CodePointFrom850, so comparisons with it test the encoding and the splitting into runs and
 * pieces, while the literal cases pin single table entries. The way back from UTF-8 is tried in
 * its three modes, first on chosen lines and then on texts put together at random from pieces
 * whose results are known.
 */
#include "platform/cp850.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

// UTF-8 of one code point, written out plainly: the reference for the
// table-driven conversion.
std::string Utf8Of(std::uint32_t code) {
  std::string out;
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    // Three bytes are the longest form here, enough for code points below 0x10000: 0x2302 gives E2
    // 8C 82. Anything higher needs its bytes written out in the test.
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
  return out;
}

std::string ReferenceUtf8(std::string_view text) {
  std::string out;
  for (const char c : text) out += Utf8Of(CodePointFrom850(static_cast<unsigned char>(c)));
  return out;
}

TEST(Cp850Test, EveryByteGoesToUtf8AndBack) {
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  const std::string utf8 = Utf8From850(all);
  // ValidUtf8 changes only malformed bytes, so equality shows that the conversion wrote
  // well-formed UTF-8 throughout.
  EXPECT_EQ(ValidUtf8(utf8), utf8);
  // Runs in the default kExact mode, where one character without a byte would empty the result.
  // Getting all 256 bytes back also shows that no two of them share a code point.
  EXPECT_EQ(Cp850FromUtf8(utf8), all);
}

TEST(Cp850Test, KnownCharacters) {
  // The literals are split because a hex escape takes in every hex digit that follows: the "be" of
  // "ber" would otherwise join \x81.
  EXPECT_EQ(Utf8From850("Ger\x84t \x81" "ber \x99" "ffnen"), "Gerät über Öffnen");
  EXPECT_EQ(Utf8From850("\xB0\xDB"), "░█");
  EXPECT_EQ(Cp850FromUtf8("Länge"), "L\x84nge");
}

TEST(Cp850Test, GlyphsOfControlBytesAndTheRest) {
  const struct {
    unsigned char byte;
    std::uint32_t glyph;
  } cases[] = {
      {0x00, 0x2400}, {0x01, 0x263A}, {0x0D, 0x266A}, {0x1F, 0x25BC},
      {0x7F, 0x2302}, {'A', 'A'},     {0x84, 0x00E4}, {0xFF, 0x00A0},
  };
  for (const auto& c : cases) EXPECT_EQ(GlyphFrom850(c.byte), c.glyph) << int{c.byte};
  for (int byte = 0x20; byte < 0x100; ++byte) {
    // 0x7F is left out because its glyph is U+2302 while its code point stays U+007F.
    if (byte != 0x7F) {
      EXPECT_EQ(GlyphFrom850(byte), CodePointFrom850(byte)) << byte;
    }
  }
}

// Texts of every length up to a few words, with the bytes above 0x7F at
// every place, so that runs of plain bytes start and end everywhere; and
// texts longer than the append's pieces.
TEST(Cp850Test, PutAndAppendAgreeWithEachCodePoint) {
  std::vector<std::string> texts;
  for (std::size_t length = 0; length <= 40; ++length) {
    // The last round, with `at` equal to `length`, leaves the text pure ASCII.
    for (std::size_t at = 0; at <= length; ++at) {
      std::string text;
      for (std::size_t i = 0; i < length; ++i) text += static_cast<char>('a' + i % 26);
      // Varies the high byte with place and length: place 3 in a text of 10 gives 0x80 + 121,
      // which is 0xF9.
      if (at < length) text[at] = static_cast<char>(0x80 + (at * 37 + length) % 128);
      texts.push_back(text);
    }
  }
  // As 7 and 256 share no factor, each round holds every byte value once, in scattered order. Five
  // rounds make 1280 bytes.
  std::string all;
  for (int round = 0; round < 5; ++round)
    for (int b = 0; b < 256; ++b) all += static_cast<char>((b * 7 + round) % 256);
  texts.push_back(all);
  // The 1000 plain bytes go in by the append's ASCII path; the 301 left fill one piece of 256 and
  // a second of 45.
  texts.push_back(std::string(1000, 'x') + "\xB0" + std::string(300, '\xFF'));
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    const std::string expected = ReferenceUtf8(text);
    std::string room(kMaxUtf8From850 * text.size(), '?');
    const char* end = PutUtf8From850(room.data(), text);
    // Only the part up to `end` counts: a two-byte character is still copied as three bytes, so
    // what lies behind may have changed.
    EXPECT_EQ(std::string_view(room.data(), static_cast<std::size_t>(end - room.data())), expected);
    std::string appended = "front";
    AppendUtf8From850(appended, text);
    EXPECT_EQ(appended, "front" + expected);
  }
}

TEST(Cp850Test, RefusesWhatCodePage850Lacks) {
  EXPECT_EQ(Cp850FromUtf8("€"), std::nullopt);
  EXPECT_EQ(Cp850FromUtf8("\xC3"), std::nullopt);      // cut sequence
  EXPECT_EQ(Cp850FromUtf8("\xC0\x80"), std::nullopt);  // overlong NUL
}

TEST(Cp850Test, ValidUtf8ReplacesStrayBytes) {
  EXPECT_EQ(ValidUtf8("a\xFF" "b"), "a\xEF\xBF\xBD" "b");
  // The lead byte is refused and skipped alone, which leaves two stray continuation bytes: three
  // replacements, not one.
  EXPECT_EQ(ValidUtf8("\xED\xA0\x80"), "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD");  // surrogate
  EXPECT_EQ(ValidUtf8("€ ok"), "€ ok");
}

TEST(Cp850Test, AppendUtf8OfCodePointsAtEachLength) {
  // Takes values on both sides of the steps from one to two and from two to three bytes.
  for (std::uint32_t code : {0x00u, 0x7Fu, 0x80u, 0x7FFu, 0x800u, 0x2302u, 0xFFFDu, 0xFFFFu}) {
    std::string out = "x";
    AppendUtf8(out, code);
    EXPECT_EQ(out, "x" + Utf8Of(code)) << code;
  }
  std::string out;
  // Four bytes are beyond Utf8Of, hence the literal result.
  AppendUtf8(out, 0x1F600);
  EXPECT_EQ(out, "\xF0\x9F\x98\x80");
}

TEST(Cp850Test, Utf8LogLinesInCodePage850) {
  constexpr Utf8To850 kLine = Utf8To850::kLogLine;
  constexpr Utf8To850 kRepaired = Utf8To850::kRepairedLogLine;
  struct Case {
    std::string text;
    Utf8To850 mode;
    std::optional<std::string> want;
  };
  const Case cases[] = {
      {"B\xC3\xBCro S\xC3\xBC" "d Gespr\xC3\xA4" "chsende", kLine, "B\x81ro S\x81" "d Gespr\x84" "chsende"},
      {"Euro \xE2\x82\xAC und \xF0\x9F\x93\x9E", kLine, "Euro ? und ?"},  // not in code page 850
      {"Gespr\x84" "chsende", kLine, std::nullopt},                          // code page 850 already
      {"Gespr\x84" "chsende \xC3\xA4", kRepaired, "Gespr?chsende \x84"},
      {"\xC3", kLine, std::nullopt},                                         // cut sequence
      {"\xE2\x96\xA0 \xE2\x96\xA1 \xC4\xB1", kLine, "\xFE ? \xD5"},  // U+25A0 highest mapped, U+25A1 above
  };
  for (const Case& c : cases) EXPECT_EQ(Cp850FromUtf8(c.text, c.mode), c.want) << c.text;
}

// Texts pieced together from runs of ASCII of every length and characters
// that convert, that code page 850 lacks, and that are no UTF-8: each mode
// gives the pieces' own results one behind the other.
TEST(Cp850Test, Utf8PiecesConvertOneByOne) {
  // No piece begins with a continuation byte, so a lone \xC3 stays cut whatever follows it. A new
  // piece must keep to this, or the results could no longer be joined one by one.
  struct Piece {
    std::string utf8;
    std::optional<std::string> exact, line, repaired;  // nullopt: the whole text is refused
  };
  const Piece pieces[] = {
      {"\xC3\xA4", "\x84", "\x84", "\x84"},
      {"\xC3\x9F", "\xE1", "\xE1", "\xE1"},
      {"\xE2\x82\xAC", std::nullopt, "?", "?"},
      {"\xC3", std::nullopt, std::nullopt, "?"},  // cut sequence
      {"\xFF", std::nullopt, std::nullopt, "?"},
      {"\x7F", "\x7F", "\x7F", "\x7F"},
  };
  // The fixed seed lets a failing text come up again on the next run.
  std::mt19937 random(850);
  for (int round = 0; round < 2000; ++round) {
    std::string text;
    std::optional<std::string> want[3] = {std::string(), std::string(), std::string()};
    // Counts down to 0 inclusive, so a text has one to six pieces.
    for (int k = random() % 6; k >= 0; --k) {
      const std::string ascii(random() % 40, static_cast<char>('a' + random() % 26));
      const Piece& piece = pieces[random() % std::size(pieces)];
      text += ascii + piece.utf8;
      const std::optional<std::string>* results[3] = {&piece.exact, &piece.line, &piece.repaired};
      for (int m = 0; m < 3; ++m) {
        // Once a mode has refused a piece, its whole text stays refused, whatever comes later.
        if (!want[m] || !*results[m])
          want[m] = std::nullopt;
        else
          *want[m] += ascii + **results[m];
      }
    }
    // Zero to two dots, so that some texts end right after a piece and others in ASCII.
    const std::string tail(random() % 3, '.');
    text += tail;
    for (auto& w : want)
      if (w) *w += tail;
    EXPECT_EQ(Cp850FromUtf8(text, Utf8To850::kExact), want[0]) << text;
    EXPECT_EQ(Cp850FromUtf8(text, Utf8To850::kLogLine), want[1]) << text;
    EXPECT_EQ(Cp850FromUtf8(text, Utf8To850::kRepairedLogLine), want[2]) << text;
  }
}

}  // namespace
