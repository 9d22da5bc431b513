/*
 * Checks case folding and folder cutting on literal inputs.
 */
#include "kostbuch/path_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(PathTextTest, UpperCaseTouchesOnlyAsciiLetters) {
  EXPECT_EQ(UpperCase("/ic:\\logs\\x.log"), "/IC:\\LOGS\\X.LOG");
  // Bytes 0x81 and 0x84 lie outside a-z, so they stay while their neighbours change.
  EXPECT_EQ(UpperCase("b\x81ro \x84z09"), "B\x81RO \x84Z09");
}

TEST(PathTextTest, DirectoryPartEndsAtTheLastSeparator) {
  EXPECT_EQ(DirectoryPart("kostbuch"), "");
  EXPECT_EQ(DirectoryPart("/usr/bin/kostbuch"), "/usr/bin/");
  EXPECT_EQ(DirectoryPart("C:\\TEL\\KOSTBUCH.EXE"), "C:\\TEL\\");
  EXPECT_EQ(DirectoryPart("C:KOSTBUCH.EXE"), "C:");
  // The view points into a temporary string, which lives until the comparison is done.
  EXPECT_EQ(DirectoryPart(std::string(100, 'd') + "/k"),
            std::string(100, 'd') + "/");  // never cut
}

}  // namespace
