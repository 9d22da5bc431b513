#include "report/selection.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A selection that takes every call is one where Choose takes every call
// of a table device, whatever its day, number and cost; each part that
// narrows the choice makes it one that does not.
TEST(ReportSelectionTest, TakesEveryCallWhereChooseDoes) {
  std::vector<CallRecord> calls;
  std::vector<int> days;
  for (int device = kFirstDevice; device <= kLastDevice; ++device) {
    for (const char* number : {"", "0612345678", "\x81\x94"}) {
      for (const double cost : {0.0, -0.0, 0.12, -1.0}) {
        for (const int day : {kNoDay, 19950302, 20681231}) {
          CallRecord call;
          call.device = static_cast<std::uint8_t>(device);
          SetText(call.number, number);
          call.cost = cost;
          calls.push_back(call);
          days.push_back(day);
        }
      }
    }
  }
  const Selection all;
  ASSERT_TRUE(all.TakesEveryCall());
  for (std::size_t i = 0; i < calls.size(); ++i) EXPECT_EQ(Choose(all, calls[i], days[i]), Choice::kIn) << i;

  Selection dates;
  dates.datesLimited = true;
  Selection devices;
  devices.devices.reset(3);
  Selection number;
  number.numberPrefix = "06";
  Selection zero;
  zero.skipZero = true;
  for (const Selection* narrower : {&dates, &devices, &number, &zero}) {
    EXPECT_FALSE(narrower->TakesEveryCall());
    bool leftOut = false;
    for (std::size_t i = 0; i < calls.size(); ++i) leftOut |= Choose(*narrower, calls[i], days[i]) != Choice::kIn;
    EXPECT_TRUE(leftOut);
  }
}

}  // namespace
