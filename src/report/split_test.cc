/*
 * Checks the text functions behind --split: the word that picks a split, the check of a file name
 * template, the cleaning of a device name and the filling in of a template. Each is called
 * directly with literal values, so no log is read and no report is written. Results are compared
 * whole, so a changed German message or replacement rule needs its expected text changed here too.
 */
#include "report/split.h"

#include <gtest/gtest.h>

#include <string>

#include "report/dates.h"

namespace {

// Placeholders are matched by letter case, unlike the words of --split: "{Month}" counts as
// missing. One of {device} and {name} is enough for a device split, and both may stand together.
TEST(ReportSplitTest, TemplateNeedsThePlaceholdersOfItsSplit) {
  const struct {
    SplitBy split;
    std::string pattern;
    std::string message;  // empty: fit
  } cases[] = {
      {SplitBy::kDevice, "r-{device}.txt", ""},
      {SplitBy::kDevice, "r-{name}.txt", ""},
      {SplitBy::kDevice, "{device}/{name}.html", ""},
      {SplitBy::kDevice, "r.txt", "--split device: -o braucht {device} oder {name} im Dateinamen"},
      {SplitBy::kDevice, "r-{month}-{device}.txt", "-o: {month} gibt es nur mit --split month"},
      {SplitBy::kMonth, "r-{month}.txt", ""},
      {SplitBy::kMonth, "r-{Month}.txt", "--split month: -o braucht {month} im Dateinamen"},
      {SplitBy::kMonth, "r-{month}-{name}.txt", "-o: {device} und {name} gibt es nur mit --split device"},
      {SplitBy::kDeviceMonth, "r-{device}-{month}.txt", ""},
      {SplitBy::kDeviceMonth, "{month}/{name}.txt", ""},
      {SplitBy::kDeviceMonth, "r-{device}.txt", "--split month: -o braucht {month} im Dateinamen"},
      {SplitBy::kDeviceMonth, "r-{month}.txt", "--split device: -o braucht {device} oder {name} im Dateinamen"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pattern);
    EXPECT_EQ(CheckSplitTemplate(c.split, c.pattern), c.message);
  }
}

// The two words may come in either order, but a trailing comma makes the whole word unknown
// instead of being read as "device".
TEST(ReportSplitTest, SplitIsNamedInAnyCase) {
  EXPECT_EQ(SplitByName("device"), SplitBy::kDevice);
  EXPECT_EQ(SplitByName("MONTH"), SplitBy::kMonth);
  EXPECT_EQ(SplitByName("device,month"), SplitBy::kDeviceMonth);
  EXPECT_EQ(SplitByName("Month,Device"), SplitBy::kDeviceMonth);
  EXPECT_FALSE(SplitByName("day"));
  EXPECT_FALSE(SplitByName("device,"));
}

// Each replaced character gets its own '_', without merging: the quote, comma and blank after
// "Chef" give three.
TEST(ReportSplitTest, NamesAreMadeSafeForFiles) {
  const struct {
    // Literals are broken after an escape such as \x81 when 'd' or 'e' follows, which C++ would
    // otherwise take as another hex digit.
    std::string name850;
    std::string safe;
  } cases[] = {
      {"Zi.4 Nowak", "Zi_4_Nowak"},
      {"Zi.4 J\x84ger", "Zi_4_J\xC3\xA4ger"},                 // a letter beyond ASCII stays
      {"B\x81ro \"Chef\", S\x81" "d", "B\xC3\xBCro__Chef___S\xC3\xBC" "d"},
      {"../../etc/passwd", "______etc_passwd"},               // no way out of the folder
      {"a/b\\c:d*e?f|g<h>i", "a_b_c_d_e_f_g_h_i"},
      {"Stra\xE1" "e-1_2", "Stra\xC3\x9F" "e-1_2"},
      {"\x1B[2J\x9C\xF8", "__2J__"},  // control bytes, signs, the pound
      {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name850);
    EXPECT_EQ(FileNameSafe(c.name850), c.safe);
  }
}

// A placeholder is filled wherever it occurs, and an empty name leaves nothing behind. The
// template's own '/' stays, so 199503 in "{month}/r-{device}.txt" gives the folder "1995-03".
TEST(ReportSplitTest, TemplatesAreFilled) {
  const struct {
    std::string pattern;
    int device;
    std::string name;
    int month;
    std::string path;
  } cases[] = {
      {"r-{device}-{name}.txt", 24, "Zi.4 Nowak", 0, "r-24-Zi_4_Nowak.txt"},
      {"{month}/r-{device}.txt", 21, "Flur", 199503, "1995-03/r-21.txt"},
      {"r-{month}-{month}.csv", 0, "", 199512, "r-1995-12-1995-12.csv"},
      {"r-{month}.csv", 0, "", kNoDay, "r-ohne-Datum.csv"},
      {"r-{device}{name}.txt", 23, "", 0, "r-23.txt"},
      {"{device}", 22, "x{device}", 0, "22"},  // a name is never read as a placeholder
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(FillTemplate(c.pattern, c.device, c.name, c.month), c.path);
  }
}

}  // namespace
