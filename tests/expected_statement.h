#ifndef KOSTBUCH_TESTS_EXPECTED_STATEMENT_H_
#define KOSTBUCH_TESTS_EXPECTED_STATEMENT_H_

/// The statement's fixed lines as its tests expect them, in code page 850
/// and without line ends. Written out here, not taken from the code under
/// test, so that a change of the layout shows in the tests.

#include <string>
#include <string_view>
#include <vector>

inline const std::string kRuleEq =
    "    =====================================================================";
inline const std::string kRuleMinus =
    "    ---------------------------------------------------------------------";
inline const std::string kListingHeader =
    "    LfdNr. Datum     Uhrzeit   Nummer                Kosten(DM)  L\x84nge";
inline const std::string kSummaryTitleLine = "    Gesamt\x81" "bersicht";
inline const std::string kSummaryHeader =
    "    Nummer  Ger\x84t                           Anrufe  Kosten(DM)  L\x84nge";
inline const std::string kClosing =
    "    Diese Statistik wurde mit KOSTBUCH Version 0.01 erstellt";

/// The lines joined, each ended by `end`.
inline std::string Lines(const std::vector<std::string>& lines, std::string_view end = "\r\n") {
  std::string text;
  for (const std::string& line : lines) {
    text += line;
    text += end;
  }
  return text;
}

#endif  // KOSTBUCH_TESTS_EXPECTED_STATEMENT_H_
