#include "statement/summary.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "statement/test_calls.h"

namespace {

const std::string kHeader =
    "    Nummer  Ger\x84t                           Anrufe  Kosten(DM)  L\x84nge";
const std::string kClosing =
    "    Diese Statistik wurde mit KOSTBUCH Version 0.01 erstellt";

TEST(WriteSummaryTest, DevicesInAscendingNumberWithGrandTotal) {
  RunState state;
  PrepareInMemory(state);
  // Device 23 comes first in the log.
  AddCall(state, 23, "Fax", {"950301", "10:00:00", "0123", 0.36, 130});
  AddCall(state, 21, "Telefon", {"950301", "09:15:02", "0123", 0.24, 95});
  AddCall(state, 21, "Telefon", {"950301", "14:40:37", "0123", 1.92, 754});
  AddCall(state, 21, "Telefon", {"950302", "08:05:11", "110", 0.0, 41});

  testing::internal::CaptureStdout();
  WriteSummary(state);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");

  EXPECT_EQ(
      state.outputFile.buffer,
      Lines({
          "    Gesamt\x81" "bersicht",
          kRuleEq,
          kHeader,
          kRuleMinus,
          "      21    Telefon                             3       2.16   00:14:50",
          "      23    Fax                                 1       0.36   00:02:10",
          kRuleMinus,
          "    Summe:                                      4       2.52   00:17:00",
          kRuleEq,
          kClosing,
      }));
}

TEST(WriteSummaryTest, EmptyTableStillHasTotalAndClosingLine) {
  RunState state;
  PrepareInMemory(state);
  WriteSummary(state);
  EXPECT_EQ(
      state.outputFile.buffer,
      Lines({
          "    Gesamt\x81" "bersicht",
          kRuleEq,
          kHeader,
          kRuleMinus,
          kRuleMinus,
          "    Summe:                                      0       0.00   00:00:00",
          kRuleEq,
          kClosing,
      }));
}

TEST(WriteSummaryTest, DeviceWithoutCallsAddsNothing) {
  RunState state;
  PrepareInMemory(state);
  state.skipZeroCost = true;
  AddCall(state, 22, "Modem", {"950301", "09:15:02", "0", 0.0, 10});
  AddCall(state, 27, "Fax", {"950301", "09:15:02", "0", 1.5, 3600});
  WriteSummary(state);
  const std::string& text = state.outputFile.buffer;
  EXPECT_NE(text.find(Lines({
                "      22                                        0       0.00   00:00:00",
                "      27    Fax                                 1       1.50   01:00:00",
                kRuleMinus,
                "    Summe:                                      1       1.50   01:00:00",
            })),
            std::string::npos);
}

TEST(WriteSummaryTest, TotalCostAddsDeviceTotalsInAscendingNumber) {
  // 1e16 + 1 rounds back to 1e16, so the order of the additions shows.
  DeviceRecord records[3];
  const double costs[3] = {1e16, 1, 1};
  RunState state;
  state.outputFile.inMemory = true;
  state.outputFile.open = true;
  for (int i = 0; i < 3; ++i) {
    records[i].device = static_cast<std::uint8_t>(21 + i);
    records[i].totalCost = costs[i];
    state.devices[i] = &records[i];
  }
  WriteSummary(state);
  EXPECT_NE(state.outputFile.buffer.find(
                "    Summe:                                      0   "
                "10000000000000000.00   00:00:00\r\n"),
            std::string::npos);
}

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
