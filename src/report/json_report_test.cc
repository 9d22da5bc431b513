#include "report/json_report.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Always quoted; quotes, backslashes and control bytes escaped.
TEST(JsonStringTest, EscapesWhatTheFormatReserves) {
  const struct {
    std::string text, escaped;
  } cases[] = {
      {"plain", "\"plain\""},
      {"a,b", "\"a,b\""},
      {"say \"hi\"", "\"say \\\"hi\\\"\""},
      {"two\r\nlines", "\"two\\u000d\\u000alines\""},
      {"back\\slash\x01", "\"back\\\\slash\\u0001\""},
      {"<b>&'x'</b>", "\"<b>&'x'</b>\""},
      {"B\xC3\xBCro", "\"B\xC3\xBCro\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    std::string out = "x";  // appended behind what is there
    AppendJsonString(out, c.text);
    EXPECT_EQ(out, "x" + c.escaped);
  }
}

}  // namespace
