#include "report/csv_report.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Fields with a comma, a quote or a line end are quoted, quotes doubled;
// control bytes stay.
TEST(CsvFieldTest, EscapesWhatTheFormatReserves) {
  const struct {
    std::string text, escaped;
  } cases[] = {
      {"plain", "plain"},
      {"a,b", "\"a,b\""},
      {"say \"hi\"", "\"say \"\"hi\"\"\""},
      {"two\r\nlines", "\"two\r\nlines\""},
      {"back\\slash\x01", "back\\slash\x01"},
      {"<b>&'x'</b>", "<b>&'x'</b>"},
      {"B\xC3\xBCro", "B\xC3\xBCro"},
      // A field a spreadsheet would run gets an apostrophe; numbers stay.
      {"=HYPERLINK(\"x\")", "\"'=HYPERLINK(\"\"x\"\")\""},
      {"@SUM(A1)", "'@SUM(A1)"},
      {"-1+cmd|x", "'-1+cmd|x"},
      {"+49 89 1234", "+49 89 1234"},
      {"-5", "-5"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    std::string out = "x";  // appended behind what is there
    AppendCsvField(out, c.text);
    EXPECT_EQ(out, "x" + c.escaped);
  }
}

}  // namespace
