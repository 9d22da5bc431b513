#include "report/read_calls.h"

#include <gtest/gtest.h>

#include <string>

#include "report/csv_report.h"
#include "report/html_report.h"
#include "report/json_report.h"

namespace {

TEST(ReportLinesTest, JudgeLine) {
  const std::string m = "Gespr\x84" "chsende";
  struct Case {
    std::string line;
    bool marker;
    bool isCall;
    std::string reason;
  } cases[] = {
      {"02.03.95 08:14:05   21 'T' '0', 1 E, 0,12, Dauer 00:00:10 " + m, true, true, ""},
      {"02.03.95 08:14:05   28 'T' " + m, true, true, ""},
      {"02.03.95 08:14:05   21 'T' Verbindung aufgebaut", false, false, ""},
      {"2.3.95 08:14:05   21 'T' " + m, true, false, "fehlerhafte Zeile: kein Datum tt.mm.jj am Anfang"},
      {"12345", false, false, "fehlerhafte Zeile: kein Datum tt.mm.jj am Anfang"},
      {"02.03.95 08:14:05   05 'T' " + m, true, false, "Ger\xC3\xA4t 5 liegt nicht zwischen 21 und 28"},
      {"02.03.95 08:14:05   -1 'T' " + m, true, false, "Ger\xC3\xA4t 255 liegt nicht zwischen 21 und 28"},
      {"02.03.95 08:14:05   2x 'T' " + m, true, false, "Ger\xC3\xA4tenummer ist keine Zahl"},
      {"02.03.95 08:14:05      'T' " + m, true, false, "Ger\xC3\xA4tenummer ist keine Zahl"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const LineVerdict verdict = JudgeLine(c.line, c.marker);
    EXPECT_EQ(verdict.isCall, c.isCall);
    EXPECT_EQ(verdict.badReason, c.reason);
  }
}

TEST(ReportEscapingTest, CsvJsonAndHtml) {
  struct Case {
    std::string text, csv, json, html;
  } cases[] = {
      {"plain", "plain", "\"plain\"", "plain"},
      {"a,b", "\"a,b\"", "\"a,b\"", "a,b"},
      {"say \"hi\"", "\"say \"\"hi\"\"\"", "\"say \\\"hi\\\"\"", "say &quot;hi&quot;"},
      {"two\r\nlines", "\"two\r\nlines\"", "\"two\\u000d\\u000alines\"", "two\r\nlines"},
      {"back\\slash\x01", "back\\slash\x01", "\"back\\\\slash\\u0001\"", "back\\slash\xE2\x90\x81"},
      {"\x1b[2J\x07\x7f", "\x1b[2J\x07\x7f", "\"\\u001b[2J\\u0007\\u007f\"",
       "\xE2\x90\x9B[2J\xE2\x90\x87\xE2\x90\xA1"},
      {"=HYPERLINK(\"x\")", "\"'=HYPERLINK(\"\"x\"\")\"", "\"=HYPERLINK(\\\"x\\\")\"",
       "=HYPERLINK(&quot;x&quot;)"},
      {"+49 89 1234", "+49 89 1234", "\"+49 89 1234\"", "+49 89 1234"},
      {"<b>&'x'</b>", "<b>&'x'</b>", "\"<b>&'x'</b>\"", "&lt;b&gt;&amp;&#39;x&#39;&lt;/b&gt;"},
      {"Büro", "Büro", "\"Büro\"", "Büro"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::string csv, json, html;
    AppendCsvField(csv, c.text);
    AppendJsonString(json, c.text);
    AppendHtmlText(html, c.text);
    EXPECT_EQ(csv, c.csv);
    EXPECT_EQ(json, c.json);
    EXPECT_EQ(html, c.html);
  }
}

}  // namespace
