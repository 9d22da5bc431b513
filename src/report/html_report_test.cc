#include "report/html_report.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The five characters of markup become entities, control bytes other than
// white space their pictures; the rest stays.
TEST(HtmlTextTest, EscapesWhatTheFormatReserves) {
  const struct {
    std::string text, escaped;
  } cases[] = {
      {"plain", "plain"},
      {"a,b", "a,b"},
      {"say \"hi\"", "say &quot;hi&quot;"},
      {"two\r\nlines", "two\r\nlines"},
      {"back\\slash\x01", "back\\slash\xE2\x90\x81"},
      {"\x1b[2J\x07\x7f", "\xE2\x90\x9B[2J\xE2\x90\x87\xE2\x90\xA1"},
      {"<b>&'x'</b>", "&lt;b&gt;&amp;&#39;x&#39;&lt;/b&gt;"},
      {"B\xC3\xBCro", "B\xC3\xBCro"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    std::string out = "x";  // appended behind what is there
    AppendHtmlText(out, c.text);
    EXPECT_EQ(out, "x" + c.escaped);
  }
}

}  // namespace
