/*
 * Checks the text of the device listing's lines at three levels. Call lines are first compared
 * with literal strings, so those literals fix the columns. The in-place writers are then compared
 * with the line that ListingCallLine gives, which lets later tests run through many calls without
 * spelling out each result. Where a writer declines a call by returning nullptr, the tests also
 * check that it declined for an expected reason. The total line and the heading are compared with
 * literals as well.
 */
#include "statement/listing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "log/records.h"
#include "log/text.h"
#include "statement_lines.h"

namespace {

// The date is stored as yymmdd, so "950301" appears in the line as 01.03.95. With six characters
// of date and eight of time, the record meets the text conditions of PutUsualCallLine; cost,
// duration and running number then decide whether it takes the call.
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

// A value wider than its column is written in full and pushes the rest of the line to the right.
// 123456.789 becomes 123456.79, nine characters in a column of eight, so the length behind it
// starts one column later.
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
    // NaN fails the first condition and 1e20 the second. The bound looks at large positive costs
    // only, which is enough here because the table's one negative cost is -1.5; a row with a huge
    // negative cost would need a bound on the magnitude.
    const bool shortWay = std::isfinite(c.call.cost) && c.call.cost < 1e15;
    ASSERT_EQ(end != nullptr, shortWay) << c.runningNumber;
    if (end != nullptr) {
      EXPECT_EQ(std::string(room, static_cast<std::size_t>(end - room)), c.line)
          << c.runningNumber;
    }
  }
}

// The writer copies the fields' full byte arrays but moves on by the stored size, so blanks and
// later fields must cover what was copied too much. The five characters of "09:15" therefore bring
// the number three columns further left, and an empty date still leaves its two dots.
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

// The line of the inline way, or "(other way)" where it leaves the call.
std::string UsualCallLine(const RunningNumber& number, const CallRecord& call) {
  char room[kCallLineRoom];
  const char* end = PutUsualCallLine(room, number, call);
  // A written line begins with the margin's blanks, so the marker can't be mistaken for one. The
  // writer adds no terminating zero, hence the explicit length.
  return end == nullptr ? "(other way)" : std::string(room, static_cast<std::size_t>(end - room));
}

// The running number advanced from 1 to `value`.
RunningNumber RunningNumberAt(std::uint32_t value) {
  // Advance is the way to reach a value, since it keeps the column text in step with the number.
  // From 99 to 100, for example, the pointer to the last two digits reaches its end and
  // NextHundred sets up the columns in front.
  RunningNumber number;
  while (number.value() < value) number.Advance();
  return number;
}

TEST(UsualCallLineTest, EqualsTheLineOrLeavesTheCall) {
  // Every shape the inline way takes, and each way out of it.
  CallRecord shortTime = MakeCall("12", 0.24, 95);
  SetText(shortTime.time, "09:15");
  CallRecord noDate = MakeCall("12", 0.24, 95);
  SetText(noDate.date, "");
  const struct {
    std::uint32_t runningNumber;
    CallRecord call;
    // True needs all the conditions of PutUsualCallLine at once, so each false row breaks just one
    // of them. The limits stand as pairs: 359999 seconds is 99:59:59 and fits eight characters,
    // while 360000 is 100:00:00 and does not.
    bool usual;
  } cases[] = {
      {1, MakeCall("0123456789012345", 0.5, 60), true},
      {1, MakeCall("", 0.0, 0), true},
      {9, MakeCall("110", 0.005, 359999), true},
      {10, MakeCall("110", 99.995, 3599), true},
      {99, MakeCall("110", 99.99499999999999, 3600), true},
      {100, MakeCall("110", 100.0, 60), true},
      {101, MakeCall("110", 654.32, 60), true},
      {999, MakeCall("110", 65535.994, 60), true},
      {1000, MakeCall("110", 0.125, 60), true},
      {9999, MakeCall("110", 0.135, 60), true},
      {10000, MakeCall("110", 0.145, 60), true},
      {10099, MakeCall("110", 1.0 / 3, 60), true},
      {10100, MakeCall("110", 2.0 / 3, 60), true},
      {99999, MakeCall("1234567890123456", 12.34, 86399), true},
      {100000, MakeCall("110", 0.5, 60), false},
      {5, MakeCall("110", 65535.995, 60), true},
      {5, MakeCall("110", 65536.0, 60), false},
      {5, MakeCall("110", -0.0, 60), false},
      {5, MakeCall("110", -0.001, 60), false},
      {5, MakeCall("110", std::nan(""), 60), false},
      {5, MakeCall("110", 0.5, 360000), false},
      {5, MakeCall("110", 0.5, -1), false},
      {5, shortTime, false},
      {5, noDate, false},
  };
  for (const auto& c : cases) {
    const std::string line = UsualCallLine(RunningNumberAt(c.runningNumber), c.call);
    // Without word writes every call takes the other way.
    if (c.usual && kWordWrites) {
      EXPECT_EQ(line, ListingCallLine(c.runningNumber, c.call)) << c.runningNumber;
    } else {
      EXPECT_EQ(line, "(other way)") << c.runningNumber;
    }
  }
}

TEST(UsualCallLineTest, EveryRunningNumberAndManyFields) {
  // The running number through all its columns, each line with fields of
  // its own: numbers of every length, costs about every cent and their
  // halves, lengths across hours.
  std::mt19937 random(19950302);
  // At most 200.005 with the half cent added, and never negative, so no cost here makes the inline
  // way leave a call.
  std::uniform_int_distribution<int> centsOf(0, 20000);
  // Reaches past 360000 seconds, so about one call in ten has a length too wide for the inline
  // way.
  std::uniform_int_distribution<int> lengthOf(0, 400000);
  std::uniform_int_distribution<int> digitOf(0, 9);
  RunningNumber number;
  int usual = 0;
  // Both counters must advance together. The end lies beyond 100000 so that the refusal of six
  // digits is reached too.
  for (std::uint32_t value = 1; value <= 100100; ++value, number.Advance()) {
    ASSERT_EQ(number.value(), value);
    // Lengths run from 0 to 16. As 17 and 100 share no factor, 1700 calls in a row pair every
    // length with every last two digits.
    std::string callNumber(value % 17, '0');
    for (char& c : callNumber) c = static_cast<char>('0' + digitOf(random));
    const int cents = centsOf(random);
    // Every third cost lies on a half cent, where rounding matters most: 12 cents become 0.125.
    const double cost = value % 3 == 0 ? (cents + 0.5) / 100 : static_cast<double>(cents) / 100;
    CallRecord call = MakeCall(callNumber, cost, lengthOf(random));
    SetText(call.date, value % 5 == 0 ? "991231" : "000101");
    const std::string line = UsualCallLine(number, call);
    if (line != "(other way)") {
      ++usual;
      ASSERT_EQ(line, ListingCallLine(value, call)) << value;
    } else {
      // A call may be left only for these reasons; a refusal because of cost, date or number text
      // fails the test.
      ASSERT_TRUE(!kWordWrites || value >= 100000 || call.duration >= 360000)
          << value << " " << cost;
    }
  }
  if (kWordWrites) {
    // Guards against a loop that passes because nearly every call was left. About nine in ten of
    // the 99999 eligible calls should be taken, so 80000 leaves room for chance.
    EXPECT_GT(usual, 80000);
  }
}

// The count and its padding share 33 columns: one digit gets 32 blanks, four digits get 29, and
// the cost starts at the same place. The last row goes beyond 16 bits in the count and 32 signed
// bits in the seconds; its ten-character cost moves only the length.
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

// The umlauts are single bytes, as in the DOS code pages, and must reach the line unchanged. A hex
// escape takes in every hex digit that follows, so these work because "t" and "r" are none; before
// a letter from a to f the literal would have to be split.
TEST(ListingHeadingTest, NumberAndQuotedName) {
  DeviceRecord record;
  record.device = 28;
  SetText(record.deviceName, "Anrufbeantworter im B\x81ro 2.OG");
  EXPECT_EQ(ListingHeading(record),
            "    Ger\x84t: 28 \"Anrufbeantworter im B\x81ro 2.OG\"");
}

}  // namespace
