#include "report/read_calls.h"

#include <gtest/gtest.h>

#include <string>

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
    EXPECT_EQ(FaultText(verdict), c.reason);
  }
}

}  // namespace
