/*
 * Checks the comparison of names apart from letter case, and the table lookup built on it.
 */
#include "report/value_names.h"

#include <gtest/gtest.h>

#include <string_view>

namespace {

TEST(ValueNamesTest, LettersMatchInAnyCaseOtherBytesExactly) {
  struct Case {
    std::string_view a, b;
    bool same;
  };
  // "[" and "{", "@" and "`", and the bytes C4 and E4 differ by 0x20 just as "A" and "a" do, so
  // folding that bit without checking for a letter would fail here.
  const Case cases[] = {
      {"csv", "csv", true},        {"csv", "CSV", true},    {"EUR", "eur", true},
      {"jsonl", "JsonL", true},    {"", "", true},          {"csv", "csv ", false},
      {"json", "jsonl", false},    {"dm", "dn", false},     {"a1-b", "A1-B", true},
      {"[", "{", false},           {"@", "`", false},       {"\xc4", "\xe4", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " / " + std::string(c.b));
    EXPECT_EQ(SameNameInAnyCase(c.a, c.b), c.same);
    EXPECT_EQ(SameNameInAnyCase(c.b, c.a), c.same);
  }
}

TEST(ValueNamesTest, FindByNameGivesTheRowOrNone) {
  struct Row {
    std::string_view name;
    int value;
  };
  constexpr Row rows[] = {{"DM", 1}, {"EUR", 2}};
  // FindByName deduces Row from a span; the bare array would not compile.
  const std::span<const Row> table{rows};
  ASSERT_NE(FindByName(table, "eur"), nullptr);
  EXPECT_EQ(FindByName(table, "eur")->value, 2);
  EXPECT_EQ(FindByName(table, "Dm")->value, 1);
  EXPECT_EQ(FindByName(table, "USD"), nullptr);
  EXPECT_EQ(FindByName(table, ""), nullptr);
}

}  // namespace
