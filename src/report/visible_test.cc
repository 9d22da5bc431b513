/*
 * Checks that control bytes become visible pictures, that the one-pass conversion from code page
 * 850 equals the two-step one, and which csv fields count as formulas.
 */
#include "report/visible.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/cp850.h"

namespace {

TEST(ReportVisibleTest, ControlBytesBecomeTheirPictures) {
  std::string out;
  // The NUL is added as its own string because a literal read as a C string would end there.
  AppendVisible(out, std::string("a\x1b[2J\x07", 6) + std::string(1, '\0') + "\x7f\x1f\xC3\xA4");
  EXPECT_EQ(out, "a\xE2\x90\x9B[2J\xE2\x90\x87\xE2\x90\x80\xE2\x90\xA1\xE2\x90\x9F\xC3\xA4");
  out.clear();
  AppendVisible(out, "plain text");
  EXPECT_EQ(out, "plain text");
}

// The one pass gives what the two give: UTF-8 first, then the pictures;
// lines of every length put each kind of byte on every place of a word.
TEST(ReportVisibleTest, VisibleFrom850IsTheUtf8MadeVisible) {
  const std::string pieces[] = {"Ger\x84t 21", std::string(1, '\0'), "\x1b[2J", "\x7f", "~ ",
                                "\x9f\xff\x80", "plain text of a line", "\t\r\n", "\xA4", "0612345678"};
  for (std::size_t n = 0; n < 200; ++n) {
    std::string text;
    // Steps of 3 through ten pieces reach all of them before repeating, and the start shifts with
    // n. The cut to n bytes then leaves tails of varying length for the eight-byte path.
    for (std::size_t i = 0; text.size() < n; ++i) text += pieces[(n * 7 + i * 3) % std::size(pieces)];
    text.resize(n);
    std::string expected;
    std::string utf8;
    AppendUtf8From850(utf8, text);
    AppendVisible(expected, utf8);
    std::string room(kMaxVisibleFrom850 * text.size(), '?');
    const char* end = PutVisibleFrom850(room.data(), text);
    EXPECT_EQ(std::string(room.data(), static_cast<std::size_t>(end - room.data())), expected) << n;
  }
}

// A lone "-" and "+49 (0)89/12-34" hold only number characters, while the ";" in "+49;=1" makes it
// a formula. In "a=b" the sign is not in front.
TEST(ReportVisibleTest, FormulasAndNumbers) {
  const struct {
    const char* field;
    bool formula;
  } cases[] = {
      {"=1+2", true},         {"@SUM(A1)", true},   {"\tx", true},       {"\r1", true},
      {"+SUM(A1)", true},     {"-1+cmd|x", true},   {"+49;=1", true},    {"-", false},
      {"+49 89 1234", false}, {"-5", false},        {"+49 (0)89/12-34", false},
      {"0612345678", false},  {"", false},          {"Büro", false},     {"a=b", false},
  };
  for (const auto& c : cases) EXPECT_EQ(LooksLikeFormula(c.field), c.formula) << c.field;
}

}  // namespace
