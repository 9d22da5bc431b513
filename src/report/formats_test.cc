/*
 * Checks that each row of the format table can be found by its own name, and that near misses find
 * nothing.
 */
#include "report/formats.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

TEST(ReportFormatsTest, EveryRowIsFoundByItsNameAndWritesCalls) {
  ASSERT_FALSE(kReportFormats.empty());
  EXPECT_EQ(kReportFormats.front().name, "text");
  std::set<std::string_view> names;
  for (const ReportFormat& format : kReportFormats) {
    SCOPED_TRACE(std::string(format.name));
    EXPECT_TRUE(names.insert(format.name).second) << "named twice";
    // Compares addresses, so finding an equal row elsewhere would fail.
    EXPECT_EQ(FindReportFormat(format.name), &format);
    EXPECT_NE(format.makeWriter, nullptr);
    EXPECT_FALSE(format.help.empty());
  }
}

TEST(ReportFormatsTest, OtherWordsAreNoFormat) {
  // A prefix, a longer word and a trailing space must not match.
  for (const char* word : {"", "xml", "tex", "texts", "json "}) {
    SCOPED_TRACE(word);
    EXPECT_EQ(FindReportFormat(word), nullptr);
  }
}

}  // namespace
