#include "report/repeated_text.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "report/dates.h"

namespace {

TEST(RepeatedTextTest, ConvertedTextFollowsItsSource) {
  ConvertedText converted;
  int conversions = 0;
  auto upper = [&](std::string& out, std::string_view text) {
    ++conversions;
    for (const char c : text) out += static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
  };
  std::string source = "flur";
  EXPECT_EQ(converted.ConvertedFrom(source, upper), "FLUR");
  EXPECT_EQ(converted.ConvertedFrom(source, upper), "FLUR");
  EXPECT_EQ(conversions, 1);
  source[0] = 'k';  // the same place, other bytes
  EXPECT_EQ(converted.ConvertedFrom(source, upper), "KLUR");
  EXPECT_EQ(converted.ConvertedFrom("", upper), "");
  EXPECT_EQ(converted.ConvertedFrom("klur", upper), "KLUR");
  EXPECT_EQ(conversions, 4);
}

TEST(RepeatedTextTest, IsoDayTextFollowsTheDay) {
  IsoDayText day;
  char out[2 * kMaxIsoDay];
  auto put = [&](int value) { return std::string(out, day.Put(out, value)); };
  for (const int value : {19950302, 19950302, 19950303, kNoDay, 19950303, 20681231}) {
    SCOPED_TRACE(value);
    EXPECT_EQ(put(value), IsoDay(value));
  }
}

}  // namespace
