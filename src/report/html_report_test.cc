#include "report/html_report.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The five characters of markup become entities; the rest stays.
TEST(HtmlTextTest, EscapesWhatTheFormatReserves) {
  const struct {
    std::string text, escaped;
  } cases[] = {
      {"plain", "plain"},
      {"a,b", "a,b"},
      {"say \"hi\"", "say &quot;hi&quot;"},
      {"two\r\nlines", "two\r\nlines"},
      {"back\\slash\x01", "back\\slash\x01"},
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
