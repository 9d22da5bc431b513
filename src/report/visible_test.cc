#include "report/visible.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ReportVisibleTest, ControlBytesBecomeTheirPictures) {
  std::string out;
  AppendVisible(out, std::string("a\x1b[2J\x07", 6) + std::string(1, '\0') + "\x7f\x1f\xC3\xA4");
  EXPECT_EQ(out, "a\xE2\x90\x9B[2J\xE2\x90\x87\xE2\x90\x80\xE2\x90\xA1\xE2\x90\x9F\xC3\xA4");
  out.clear();
  AppendVisible(out, "plain text");
  EXPECT_EQ(out, "plain text");
}

TEST(ReportVisibleTest, FormulasAndNumbers) {
  const struct {
    const char* field;
    bool formula;
  } cases[] = {
      {"=1+2", true},         {"@SUM(A1)", true},   {"\tx", true},       {"\r1", true},
      {"+SUM(A1)", true},     {"-1+cmd|x", true},   {"+49;=1", true},    {"-", false},
      {"+49 89 1234", false}, {"-5", false},        {"+49 (0)89/12-34", false},
      {"0612345678", false},  {"", false},          {"Büro", false},     {"a=b", false},
  };
  for (const auto& c : cases) EXPECT_EQ(LooksLikeFormula(c.field), c.formula) << c.field;
}

}  // namespace
