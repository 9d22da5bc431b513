#include "statement/summary.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "log/records.h"
#include "log/text.h"
#include "statement_lines.h"

namespace {

DeviceRecord MakeRecord(std::uint8_t device, std::string_view name,
                        std::int32_t calls, double cost,
                        std::int64_t seconds) {
  DeviceRecord record;
  record.device = device;
  SetText(record.deviceName, name);
  record.callCount = calls;
  record.totalCost = cost;
  record.totalDuration = seconds;
  return record;
}

TEST(SummaryDeviceLineTest, ColumnsAndOverlongValues) {
  const struct {
    DeviceRecord record;
    const char* line;
  } cases[] = {
      // A name of 30 characters is followed by three blanks.
      {MakeRecord(24, "123456789012345678901234567890", 12, 3.5, 75),
       "      24    123456789012345678901234567890     12       3.50   00:01:15"},
      {MakeRecord(25, "", 0, 0, 0),
       "      25                                        0       0.00   00:00:00"},
      // Five digits, a nine-character cost and 100 hours push right.
      {MakeRecord(26, "Telefon", 10000, 123456.789, 360000),
       "      26    Telefon                          10000   123456.79   100:00:00"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SummaryDeviceLine(c.record), c.line) << int{c.record.device};
  }
}

TEST(SummaryTotalLineTest, SameColumnsAsADeviceLine) {
  const struct {
    std::int64_t calls;
    double cost;
    std::int64_t seconds;
    const char* line;
  } cases[] = {
      {4, 2.52, 1020,
       "    Summe:                                      4       2.52   00:17:00"},
      // 99.995 is stored just above the half: the cost carries to 100.00.
      {12345, 99.995, 360000,
       "    Summe:                                   12345     100.00   100:00:00"},
      // Eight lengths near the 32-bit limit add up without wrapping.
      {8, 0.0, 8LL * 2147483647,
       "    Summe:                                      8       0.00   4772185:52:56"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SummaryTotalLine(c.calls, c.cost, c.seconds), c.line)
        << c.calls;
  }
}

}  // namespace
