/*
 * Feeds calls in order to DeviceNames and PartyList and compares what they then report. The name
 * cases run through one table, each with a fresh DeviceNames; the party test checks one short list
 * index by index.
 */
#include "report/listed_calls.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "report/dates.h"

namespace {

TEST(ReportDeviceNamesTest, EachNameFromTheDayFirstSeen) {
  const struct {
    const char* what;
    std::vector<std::pair<std::string, int>> calls;  // name, day
    std::string text;
    std::string latest;
  } cases[] = {
      {"one name", {{"Fax", 19950301}, {"Fax", 19950302}}, "\"Fax\"", "Fax"},
      {"a tenant change",
       {{"Zi.4 J\x84ger", 19950310}, {"Zi.4 Nowak", 19950320}, {"Zi.4 Nowak", 19950325}},
       "\"Zi.4 J\x84ger\", ab 20.03.1995 \"Zi.4 Nowak\"", "Zi.4 Nowak"},
      {"a name back again is not new",
       {{"A", 19950301}, {"B", 19950305}, {"A", 19950310}},
       "\"A\", ab 05.03.1995 \"B\"", "A"},
      {"three names", {{"A", 19950301}, {"B", 19950401}, {"C", 19950501}},
       "\"A\", ab 01.04.1995 \"B\", ab 01.05.1995 \"C\"", "C"},
      {"a call without a date", {{"A", 19950301}, {"B", kNoDay}}, "\"A\", \"B\"", "B"},
      {"an empty name", {{"", 19950301}, {"Flur", 19950302}}, "\"\", ab 02.03.1995 \"Flur\"", "Flur"},
      {"names of thirty bytes that differ in the last",
       {{std::string(29, 'x') + "A", 19950301}, {std::string(29, 'x') + "B", 19950302}},
       "\"" + std::string(29, 'x') + "A\", ab 02.03.1995 \"" + std::string(29, 'x') + "B\"", std::string(29, 'x') + "B"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    DeviceNames names;
    EXPECT_TRUE(names.Empty());
    for (const auto& [name, day] : c.calls) {
      // Names go through the fixed 30-byte form, so the thirty-byte case fills it completely.
      FixedText<30> text;
      SetText(text, name);
      names.Add(text, day);
    }
    EXPECT_EQ(names.Text(), c.text);
    EXPECT_EQ(TextView(names.Latest()), c.latest);
    // The expected text also tells whether there are several names: a comma and space stand only
    // between two entries, as no name in the table contains them.
    EXPECT_EQ(names.Several(), c.text.find(", ") != std::string::npos);
  }
}

TEST(ReportPartyListTest, EachCallHasItsPartyAndEachNameIsHeldOnce) {
  const char* const oma = "Oma";
  const char* const opa = "Opa";
  PartyList parties;
  // The cast gives the list one element type; a bare nullptr would stop its deduction.
  for (const char* party : {oma, static_cast<const char*>(nullptr), opa, oma}) parties.Add(party);
  // Pointers are compared here, not letters: the very pointer that was added must come back.
  EXPECT_EQ(parties.At(0), oma);
  EXPECT_EQ(parties.At(1), nullptr);
  EXPECT_EQ(parties.At(2), opa);
  EXPECT_EQ(parties.At(3), oma);
  // Index 4 lies one past the four calls and answers null, like a call without a party.
  EXPECT_EQ(parties.At(4), nullptr);
}

}  // namespace
