#include "statement/listing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "statement/test_calls.h"

namespace {

const std::string kHeader =
    "    LfdNr. Datum     Uhrzeit   Nummer                Kosten(DM)  L\x84nge";

TEST(WriteDeviceListingTest, WritesTheWholeSection) {
  RunState state;
  PrepareInMemory(state);
  AddCall(state, 21, "Telefon", {"950301", "09:15:02", "0123456789", 0.24, 95});
  AddCall(state, 21, "Telefon",
          {"950301", "14:40:37", "012345678901", 1.92, 754});
  AddCall(state, 21, "Telefon", {"950302", "08:05:11", "110", 0.0, 41});

  testing::internal::CaptureStdout();
  WriteDeviceListing(state, 21);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");

  EXPECT_EQ(
      state.outputFile.buffer,
      Lines({
          "    Ger\x84t: 21 \"Telefon\"",
          kRuleEq,
          kHeader,
          kRuleMinus,
          "        1  01.03.95  09:15:02  0123456789                0.24   00:01:35",
          "        2  01.03.95  14:40:37  012345678901              1.92   00:12:34",
          "        3  02.03.95  08:05:11  110                       0.00   00:00:41",
          kRuleMinus,
          "    Summe: (3 Anrufe)                                    2.16   00:14:50",
          kRuleEq,
          "",
      }));
}

TEST(WriteDeviceListingTest, DeviceWithoutCallsHasNoCallLines) {
  RunState state;
  PrepareInMemory(state);
  state.skipZeroCost = true;
  AddCall(state, 25, "Fax", {"950301", "09:15:02", "0123", 0.0, 95});

  testing::internal::CaptureStdout();
  WriteDeviceListing(state, 25);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");

  EXPECT_EQ(
      state.outputFile.buffer,
      Lines({
          "    Ger\x84t: 25 \"\"",
          kRuleEq,
          kHeader,
          kRuleMinus,
          kRuleMinus,
          "    Summe: (0 Anrufe)                                    0.00   00:00:00",
          kRuleEq,
          "",
      }));
}

TEST(WriteDeviceListingTest, DotsFollowEveryThirtiethAdvancedNumber) {
  const struct {
    int calls;
    const char* dots;
  } cases[] = {{1, ""}, {28, ""}, {29, "."}, {30, "."}, {58, "."}, {59, ".."}};
  for (const auto& c : cases) {
    RunState state;
    PrepareInMemory(state);
    for (int i = 0; i < c.calls; ++i) {
      AddCall(state, 22, "Modem", {"950301", "09:15:02", "0", 0.01, 1});
    }
    testing::internal::CaptureStdout();
    WriteDeviceListing(state, 22);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.dots) << c.calls;
  }
}

TEST(WriteDeviceListingTest, RunningNumberGoesBeyondSixteenBits) {
  // Records built directly: 65537 calls, numbered 1 to 65537.
  std::vector<CallRecord> calls(65537);
  for (std::size_t i = 0; i + 1 < calls.size(); ++i) {
    calls[i].next = &calls[i + 1];
  }
  DeviceRecord record;
  record.device = 24;
  record.firstCall = &calls.front();
  record.lastCall = &calls.back();
  record.callCount = 65537;
  RunState state;
  state.outputFile.inMemory = true;
  state.outputFile.open = true;
  state.devices[24 - kFirstDevice] = &record;

  testing::internal::CaptureStdout();
  WriteDeviceListing(state, 24);
  // Advanced numbers 2 to 65538 hold 2184 multiples of 30.
  EXPECT_EQ(testing::internal::GetCapturedStdout(), std::string(2184, '.'));

  const std::string& text = state.outputFile.buffer;
  EXPECT_NE(text.find("\r\n     65536  ..  "), std::string::npos);
  EXPECT_NE(text.find("\r\n     65537  ..  "), std::string::npos);
  EXPECT_EQ(text.find("\r\n        1  ..  "), text.find(kRuleMinus) + kRuleMinus.size());
  EXPECT_NE(text.find("    Summe: (65537 Anrufe)"), std::string::npos);
}

CallRecord MakeCall(std::string_view number, double cost,
                    std::int32_t duration) {
  CallRecord call;
  SetText(call.date, "950301");
  SetText(call.time, "09:15:02");
  SetText(call.number, number);
  call.cost = cost;
  call.duration = duration;
  return call;
}

TEST(ListingCallLineTest, ColumnsAndOverlongValues) {
  const struct {
    std::uint32_t runningNumber;
    CallRecord call;
    const char* line;
  } cases[] = {
      // Number column: 16 characters and 6 blanks; empty and 22 blanks.
      {1, MakeCall("0123456789012345", 0.5, 60),
       "        1  01.03.95  09:15:02  0123456789012345          0.50   00:01:00"},
      {1, MakeCall("", 0.5, 60),
       "        1  01.03.95  09:15:02                            0.50   00:01:00"},
      // Five digits push the rest one column to the right; the 65536th call
      // keeps its number.
      {10000, MakeCall("110", 0.5, 60),
       "     10000  01.03.95  09:15:02  110                       0.50   00:01:00"},
      {65536, MakeCall("110", 0.5, 60),
       "     65536  01.03.95  09:15:02  110                       0.50   00:01:00"},
      {9999, MakeCall("110", 123456.789, 360000),
       "     9999  01.03.95  09:15:02  110                   123456.79   100:00:00"},
      {7, MakeCall("110", -1.5, -59),
       "        7  01.03.95  09:15:02  110                      -1.50   -00:00:59"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ListingCallLine(c.runningNumber, c.call), c.line)
        << c.runningNumber;
  }
}

TEST(ListingCallLineTest, ShortStoredFieldsAreWrittenAtTheirLength) {
  CallRecord call = MakeCall("12", 0.24, 95);
  SetText(call.date, "");
  SetText(call.time, "09:15");
  EXPECT_EQ(ListingCallLine(3, call),
            "        3  ..  09:15  12                        0.24   00:01:35");
}

TEST(ListingTotalLineTest, CostStaysInItsColumnWhateverTheCount) {
  const struct {
    std::int32_t count;
    double cost;
    std::int64_t seconds;
    const char* line;
  } cases[] = {
      {1, 0.24, 95,
       "    Summe: (1 Anrufe)                                    0.24   00:01:35"},
      {1000, 240.0, 95000,
       "    Summe: (1000 Anrufe)                               240.00   26:23:20"},
      {65537, 1234567.891, 2147483648LL,
       "    Summe: (65537 Anrufe)                            1234567.89   596523:14:08"},
  };
  for (const auto& c : cases) {
    DeviceRecord record;
    record.callCount = c.count;
    record.totalCost = c.cost;
    record.totalDuration = c.seconds;
    EXPECT_EQ(ListingTotalLine(record), c.line) << c.count;
  }
}

TEST(ListingHeadingTest, NumberAndQuotedName) {
  DeviceRecord record;
  record.device = 28;
  SetText(record.deviceName, "Anrufbeantworter im B\x81ro 2.OG");
  EXPECT_EQ(ListingHeading(record),
            "    Ger\x84t: 28 \"Anrufbeantworter im B\x81ro 2.OG\"");
}

}  // namespace
