#include "statement/listing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "log/records.h"
#include "log/text.h"
#include "statement_lines.h"

namespace {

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
      {99999, MakeCall("110", 0.5, 60),
       "     99999  01.03.95  09:15:02  110                       0.50   00:01:00"},
      {100000, MakeCall("110", 0.5, 60),
       "     100000  01.03.95  09:15:02  110                       0.50   00:01:00"},
      {9, MakeCall("110", 0.5, 60),
       "        9  01.03.95  09:15:02  110                       0.50   00:01:00"},
      {10, MakeCall("110", 0.5, 60),
       "       10  01.03.95  09:15:02  110                       0.50   00:01:00"},
      {1000, MakeCall("110", 0.5, 60),
       "     1000  01.03.95  09:15:02  110                       0.50   00:01:00"},
      {9999, MakeCall("110", 123456.789, 360000),
       "     9999  01.03.95  09:15:02  110                   123456.79   100:00:00"},
      {123, MakeCall("110", 0.5, 60),
       "      123  01.03.95  09:15:02  110                       0.50   00:01:00"},
      {7, MakeCall("110", -1.5, -59),
       "        7  01.03.95  09:15:02  110                      -1.50   -00:00:59"},
      // A usual cost with an unusual length, and the other way round.
      {11, MakeCall("110", 0.5, 360000),
       "       11  01.03.95  09:15:02  110                       0.50   100:00:00"},
      {12, MakeCall("110", 0.5, -1),
       "       12  01.03.95  09:15:02  110                       0.50   -00:00:01"},
      {13, MakeCall("110", 65536.0, 60),
       "       13  01.03.95  09:15:02  110                   65536.00   00:01:00"},
      // Costs of the long way, written between the line's two parts.
      {8, MakeCall("110", 1e20, 60),
       "        8  01.03.95  09:15:02  110                   100000000000000000000.00   00:01:00"},
      {4294967295u, MakeCall("110", std::nan(""), 60),
       "     4294967295  01.03.95  09:15:02  110                        nan   00:01:00"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ListingCallLine(c.runningNumber, c.call), c.line)
        << c.runningNumber;
    // The writer in place gives the same line, or leaves a long cost alone.
    char room[kCallLineRoom];
    const char* end = PutListingCallLine(room, c.runningNumber, c.call);
    const bool shortWay = std::isfinite(c.call.cost) && c.call.cost < 1e15;
    ASSERT_EQ(end != nullptr, shortWay) << c.runningNumber;
    if (end != nullptr) {
      EXPECT_EQ(std::string(room, static_cast<std::size_t>(end - room)), c.line)
          << c.runningNumber;
    }
  }
}

TEST(ListingCallLineTest, ShortStoredFieldsAreWrittenAtTheirLength) {
  CallRecord call = MakeCall("12", 0.24, 95);
  SetText(call.date, "");
  SetText(call.time, "09:15");
  EXPECT_EQ(ListingCallLine(3, call),
            "        3  ..  09:15  12                        0.24   00:01:35");
  char room[kCallLineRoom];
  const char* end = PutListingCallLine(room, 3, call);
  ASSERT_NE(end, nullptr);
  EXPECT_EQ(std::string(room, static_cast<std::size_t>(end - room)),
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
