#include "platform/cp850.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Cp850Test, EveryByteGoesToUtf8AndBack) {
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  const std::string utf8 = Utf8From850(all);
  EXPECT_EQ(ValidUtf8(utf8), utf8);
  EXPECT_EQ(Cp850FromUtf8(utf8), all);
}

TEST(Cp850Test, KnownCharacters) {
  EXPECT_EQ(Utf8From850("Ger\x84t \x81" "ber \x99" "ffnen"), "Gerät über Öffnen");
  EXPECT_EQ(Utf8From850("\xB0\xDB"), "░█");
  EXPECT_EQ(Cp850FromUtf8("Länge"), "L\x84nge");
}

TEST(Cp850Test, RefusesWhatCodePage850Lacks) {
  EXPECT_EQ(Cp850FromUtf8("€"), std::nullopt);
  EXPECT_EQ(Cp850FromUtf8("\xC3"), std::nullopt);      // cut sequence
  EXPECT_EQ(Cp850FromUtf8("\xC0\x80"), std::nullopt);  // overlong NUL
}

TEST(Cp850Test, ValidUtf8ReplacesStrayBytes) {
  EXPECT_EQ(ValidUtf8("a\xFF" "b"), "a\xEF\xBF\xBD" "b");
  EXPECT_EQ(ValidUtf8("\xED\xA0\x80"), "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD");  // surrogate
  EXPECT_EQ(ValidUtf8("€ ok"), "€ ok");
}

}  // namespace
