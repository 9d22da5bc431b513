#include "report/mask.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ReportMaskTest, LastDigitsBecomeX) {
  const struct {
    std::string number;
    int digits;
    std::string masked;
  } cases[] = {
      {"0612345678", 3, "0612345xxx"},
      {"0612345678", 1, "061234567x"},
      {"0612345678", 9, "0xxxxxxxxx"},
      {"0612", 9, "xxxx"},             // fewer digits than asked: all of them
      {"0612-34 5", 3, "0612-xx x"},   // other bytes stay and are not counted
      {"0612345#", 2, "06123xx#"},
      {"", 3, ""},
      {"1234567890123456", 4, "123456789012xxxx"},  // the longest number held
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.number + " " + std::to_string(c.digits));
    EXPECT_EQ(MaskedText(c.number, c.digits), c.masked);
    FixedText<16> number;
    SetText(number, c.number);
    MaskDigits(number, c.digits);
    EXPECT_EQ(TextView(number), c.masked);
  }
}

// The sink masks what it passes on and leaves the reader's record alone.
TEST(ReportMaskTest, SinkPassesMaskedCopies) {
  struct Kept : CallSink {
    std::string number;
    std::int64_t cents = 0;
    int skipped = 0;
    void Call(const ReportCall& call) override {
      number = std::string(TextView(call.record.number));
      cents = call.cents;
    }
    void SkippedZero(std::uint8_t) override { ++skipped; }
  } kept;
  MaskingSink sink(2, kept);
  CallRecord record;
  SetText(record.number, "0891122334");
  sink.Call(ReportCall{record, 19950302, 48, "a.log", 4});
  sink.SkippedZero(22);
  EXPECT_EQ(kept.number, "08911223xx");
  EXPECT_EQ(kept.cents, 48);
  EXPECT_EQ(kept.skipped, 1);
  EXPECT_EQ(TextView(record.number), "0891122334");
}

}  // namespace
