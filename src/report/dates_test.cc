/*
 * Pins the date and time functions to fixed calendar cases and holds the two eight-byte clock
 * readers against IsRealTime. The parsing tests pair each text with the day or range expected,
 * where an empty optional, kNoDay or 0 stands for a refusal. The clock test works in three passes:
 * pseudo-random damage to a good time, each combination of two digits per place, and each byte
 * value in times at the edges of hours, minutes and seconds.
 */
#include "report/dates.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <string_view>

namespace {

// The century changes between 68 and 69, so both sides of that step are checked along with both
// ends of the two-digit range.
TEST(ReportDatesTest, TwoDigitYearsAsPosixReadsThem) {
  EXPECT_EQ(FullYear(69), 1969);
  EXPECT_EQ(FullYear(99), 1999);
  EXPECT_EQ(FullYear(0), 2000);
  EXPECT_EQ(FullYear(68), 2068);
}

TEST(ReportDatesTest, DateOptions) {
  struct Case {
    const char* text;
    // Empty where the text must be refused; comparing optionals then checks refusal and value in
    // one step.
    std::optional<int> day;
  } cases[] = {
      {"1995-03-02", 19950302}, {"02.03.95", 19950302}, {"31.12.68", 20681231},
      {"01.01.69", 19690101},   {"2000-02-29", 20000229}, {"29.02.00", 20000229},
      {"1900-02-29", std::nullopt},  // no leap year
      {"1995-02-29", std::nullopt}, {"1995-13-01", std::nullopt}, {"1995-00-10", std::nullopt},
      {"32.01.95", std::nullopt},   {"1995-3-2", std::nullopt},   {"2.3.95", std::nullopt},
      {"02.03.1995", std::nullopt}, {"", std::nullopt},           {"1995-03-02x", std::nullopt},
      {"+995-03-02", std::nullopt}, {"0000-01-01", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ParseDateOption(c.text), c.day);
  }
}

TEST(ReportDatesTest, MonthOptions) {
  const std::optional<DayRange> february = ParseMonthOption("2000-02");
  // Stops here on an empty result, since the next lines dereference it.
  ASSERT_TRUE(february);
  EXPECT_EQ(february->first, 20000201);
  EXPECT_EQ(february->last, 20000229);
  EXPECT_EQ(ParseMonthOption("1995-12")->last, 19951231);
  for (const char* bad : {"1995-13", "1995-00", "1995-1", "95-03", "1995/03", ""})
    EXPECT_FALSE(ParseMonthOption(bad)) << bad;
}

// Day and century are judged together: 000229 is a day because 00 means 2000, a leap year, while
// 950229 is none. The split literals below keep a hex escape from taking in the digits behind it.
TEST(ReportDatesTest, CallDaysAreRealDays) {
  EXPECT_EQ(DayOfCall("950302"), 19950302);
  EXPECT_EQ(DayOfCall("000101"), 20000101);
  EXPECT_EQ(DayOfCall("000229"), 20000229);
  // Well formed in the log, but no day of the calendar.
  for (const char* none : {"563412", "950231", "999999", "000000", "950001", "950100", "950229"})
    EXPECT_EQ(DayOfCall(none), kNoDay) << none;
  EXPECT_EQ(DayOfCall("95030"), kNoDay);
  EXPECT_EQ(DayOfCall("95 302"), kNoDay);
  // Bytes next to the digits, and above 0x7F, are no digits.
  for (const char* odd : {"/50302", ":50302", "95030/", "95030:", "9503\x84" "2", "\xB0" "50302", "9503022"})
    EXPECT_EQ(DayOfCall(odd), kNoDay) << odd;
  EXPECT_EQ(IsoDay(19950302), "1995-03-02");
  EXPECT_EQ(IsoMonth(19950302), "1995-03");
  EXPECT_EQ(IsoDay(kNoDay), "");
}

// Each part is tried at its first value out of range (24, 60 and 60), then come missing digits,
// wrong separators and a letter.
TEST(ReportDatesTest, RealTimesOfDay) {
  for (const char* real : {"00:00:00", "23:59:59", "10:30:00"}) EXPECT_TRUE(IsRealTime(real)) << real;
  for (const char* none : {"24:00:00", "10:60:00", "10:30:60", "99:99:99", "1:30:00", "10:30",
                           "10.30.00", "10:3a:00", "\x1b[2J\x07", ""})
    EXPECT_FALSE(IsRealTime(none)) << none;
}

// The word-wise clock agrees with IsRealTime on times made of the bytes
// around digits and colons, each in every place.
TEST(ReportDatesTest, RealClockIsTheRealTimesNumber) {
  // Sixteen entries, so that four bits of the state can index them all. '/' and ':' lie beside the
  // digits, ';' behind the colon, and \xB0 and \xBA are '0' and ':' with the high bit set.
  const char bytes[] = {'0', '1', '2', '3', '5', '6', '9', ':', '/', ';', '.', ' ', '\0', '\xB0', '\xBA', 'a'};
  // A fixed seed gives the same times on each run; the unsigned state wraps at 32 bits by
  // definition.
  std::uint32_t state = 1995;
  for (int round = 0; round < 20000; ++round) {
    char time[8] = {'1', '2', ':', '3', '4', ':', '5', '6'};
    for (int k = round % 3; k >= 0; --k) {
      state = state * 1103515245u + 12345u;
      // Bits 16 to 18 choose the place and bits 20 to 23 the byte, as the low bits of such a
      // generator repeat after short periods.
      time[state >> 16 & 7] = bytes[state >> 20 & 15];
    }
    // The length is given because the array has no terminator and may hold a zero byte.
    const std::string_view text(time, 8);
    const int clock = RealClock(time, 8);
    ASSERT_EQ(clock >= 0, IsRealTime(text)) << text;
    ASSERT_EQ(IsRealClock(time, 8), IsRealTime(text)) << text;
    if (clock >= 0) {
      EXPECT_EQ(clock, (time[0] - '0') * 100000 + (time[1] - '0') * 10000 + (time[3] - '0') * 1000 +
                           (time[4] - '0') * 100 + (time[6] - '0') * 10 + (time[7] - '0'))
          << text;
    }
  }
  // Every two digits in each place.
  for (int h = 0; h < 100; ++h) {
    for (int m = 0; m < 100; ++m) {
      for (int sec = 0; sec < 100; ++sec) {
        const char time[8] = {static_cast<char>('0' + h / 10), static_cast<char>('0' + h % 10), ':',
                              static_cast<char>('0' + m / 10), static_cast<char>('0' + m % 10), ':',
                              static_cast<char>('0' + sec / 10), static_cast<char>('0' + sec % 10)};
        // Worked out from the numbers and not from IsRealTime, so this pass would also catch an
        // error that all the clock functions share.
        const bool real = h < 24 && m < 60 && sec < 60;
        ASSERT_EQ(RealClock(time, 8), real ? h * 10000 + m * 100 + sec : -1)
            << std::string_view(time, 8);
        ASSERT_EQ(IsRealClock(time, 8), real) << std::string_view(time, 8);
      }
    }
  }
  // Every byte in each place of times at the edges of the hours, minutes
  // and seconds.
  for (const char* edge : {"00:00:00", "23:59:59", "19:09:09", "20:50:50", "24:00:00", "09:60:00"}) {
    for (int at = 0; at < 8; ++at) {
      for (int byte = 0; byte < 256; ++byte) {
        char time[8];
        std::memcpy(time, edge, 8);
        // Values from 128 on turn negative where char is signed, which exercises the signed
        // comparisons of the SSE2 path.
        time[at] = static_cast<char>(byte);
        const std::string_view text(time, 8);
        ASSERT_EQ(IsRealClock(time, 8), IsRealTime(text)) << text;
        ASSERT_EQ(RealClock(time, 8) >= 0, IsRealTime(text)) << text;
      }
    }
  }
  // The literal is a real time with all eight bytes readable, so only the size can cause the
  // refusal.
  for (std::size_t size = 0; size < 8; ++size) EXPECT_FALSE(IsRealClock("12:34:56", size)) << size;
  EXPECT_EQ(RealClock("23:59:59", 8), 235959);
  // Midnight is the number 0, hence a refused time is -1 and a result must be tested with >= 0.
  EXPECT_EQ(RealClock("00:00:00", 8), 0);
  EXPECT_EQ(RealClock("10:30:00", 7), -1);
  EXPECT_FALSE(IsRealClock("10:30:00", 7));
}

}  // namespace

namespace {

TEST(ReportDatesTest, MonthsAndYearsCountedFromToday) {
  struct Case {
    const char* text;
    int today;
    int first, last;  // 0: refused
  } months[] = {
      {"last", 19960105, 19951201, 19951231},  // across the year's end
      {"this", 19960105, 19960101, 19960131},
      {"last", 19960315, 19960201, 19960229},  // a leap February
      {"this", 19951231, 19951201, 19951231},
      {"last", kNoDay, 0, 0},
      {"LAST", 19960105, 19951201, 19951231},  // in any letter case
      {"1995-03", kNoDay, 19950301, 19950331},
  }, years[] = {
      {"last", 19960105, 19950101, 19951231},
      {"this", 19960105, 19960101, 19961231},
      {"1995", kNoDay, 19950101, 19951231},
      {"95", 19960105, 0, 0},
      {"0000", 19960105, 0, 0},
      {"this", kNoDay, 0, 0},
  };
  for (const Case& c : months) {
    SCOPED_TRACE(c.text);
    const std::optional<DayRange> range = ParseMonthOption(c.text, c.today);
    // A refused option counts as 0, which is no yyyymmdd day, so one comparison covers both
    // outcomes.
    EXPECT_EQ(range ? range->first : 0, c.first);
    EXPECT_EQ(range ? range->last : 0, c.last);
  }
  for (const Case& c : years) {
    SCOPED_TRACE(c.text);
    const std::optional<DayRange> range = ParseYearOption(c.text, c.today);
    EXPECT_EQ(range ? range->first : 0, c.first);
    EXPECT_EQ(range ? range->last : 0, c.last);
  }
}

// 86399 is the last second of the first day and 86400 the first of the next. -1 must fall on
// 19691231, so days round down: a division toward zero would put it on 19700101. 4102444800 does
// not fit a signed 32-bit integer.
TEST(ReportDatesTest, DaysOfEpochSeconds) {
  struct Case {
    std::int64_t seconds;
    int day;
  } cases[] = {
      {0, 19700101},          {86399, 19700101},        {86400, 19700102},       {820800000, 19960105},
      {951782400, 20000229},  {1797465600, 20261217},   {-1, 19691231},          {4102444800, 21000101},
  };
  for (const Case& c : cases) EXPECT_EQ(DayOfEpochSeconds(c.seconds), c.day) << c.seconds;
}

}  // namespace
