/*
 * Turns option texts, epoch seconds and yymmdd texts into days held as one int, year * 10000 +
 * month * 100 + day, and such days into ISO text. These ints sort in calendar order but have gaps
 * between months, so day arithmetic on them holds only within one month. The parsers check the
 * shape and digits of a text first and leave the calendar to CalendarDay.
 */
#include "report/dates.h"

#include "report/value_names.h"

namespace {

bool AllDigits(std::string_view text) {
  for (const char c : text)
    if (c < '0' || c > '9') return false;
  // Empty text is refused, not read as 0.
  return !text.empty();
}

// Checks neither digits nor overflow: callers pass at most four characters that AllDigits
// accepted.
int Number(std::string_view digits) {
  int value = 0;
  for (const char c : digits) value = value * 10 + (c - '0');
  return value;
}

int DaysInMonth(int year, int month) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[month - 1];
}

std::optional<int> CalendarDay(int year, int month, int day) {
  // The month is tested before DaysInMonth uses it as a table index.
  if (year < 1 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month))
    return std::nullopt;
  return year * 10000 + month * 100 + day;
}

void AppendDigits(std::string& out, int value, int width) {
  std::string digits = std::to_string(value);
  if (static_cast<int>(digits.size()) < width) out.append(width - digits.size(), '0');
  out += digits;
}

}  // namespace

int FullYear(int twoDigitYear) {
  // 69 gives 1969, 68 gives 2068.
  return twoDigitYear >= 69 ? 1900 + twoDigitYear : 2000 + twoDigitYear;
}

std::optional<int> ParseDateOption(std::string_view text) {
  if (text.size() == 10 && text[4] == '-' && text[7] == '-' && AllDigits(text.substr(0, 4)) &&
      AllDigits(text.substr(5, 2)) && AllDigits(text.substr(8, 2)))
    return CalendarDay(Number(text.substr(0, 4)), Number(text.substr(5, 2)),
                       Number(text.substr(8, 2)));
  if (text.size() == 8 && text[2] == '.' && text[5] == '.' && AllDigits(text.substr(0, 2)) &&
      AllDigits(text.substr(3, 2)) && AllDigits(text.substr(6, 2)))
    return CalendarDay(FullYear(Number(text.substr(6, 2))), Number(text.substr(3, 2)),
                       Number(text.substr(0, 2)));
  return std::nullopt;
}

std::optional<DayRange> ParseMonthOption(std::string_view text, int today) {
  const bool last = SameNameInAnyCase(text, "last");
  // Without a known today both words fall through to the digit tests and are refused.
  if ((last || SameNameInAnyCase(text, "this")) && today != kNoDay) {
    int year = today / 10000, month = today / 100 % 100;
    // Only "last" steps back: from 19950115 the month reaches 0, giving 19941201 to 19941231.
    if (last && --month == 0) {
      month = 12;
      --year;
    }
    const int first = year * 10000 + month * 100 + 1;
    return DayRange{first, first + DaysInMonth(year, month) - 1};
  }
  if (text.size() != 7 || text[4] != '-' || !AllDigits(text.substr(0, 4)) ||
      !AllDigits(text.substr(5, 2)))
    return std::nullopt;
  const int year = Number(text.substr(0, 4));
  const int month = Number(text.substr(5, 2));
  const std::optional<int> first = CalendarDay(year, month, 1);
  if (!first) return std::nullopt;
  return DayRange{*first, *first + DaysInMonth(year, month) - 1};
}

std::optional<DayRange> ParseYearOption(std::string_view text, int today) {
  int year = 0;
  const bool last = SameNameInAnyCase(text, "last");
  if ((last || SameNameInAnyCase(text, "this")) && today != kNoDay) {
    year = today / 10000 - (last ? 1 : 0);
  } else if (text.size() == 4 && AllDigits(text) && Number(text) >= 1) {
    year = Number(text);
  } else {
    return std::nullopt;
  }
  return DayRange{year * 10000 + 101, year * 10000 + 1231};
}

// Times before 1970 round down to their day: -1 gives 19691231.
int DayOfEpochSeconds(std::int64_t seconds) {
  // Days since 1970-01-01 to the civil date (proleptic Gregorian).
  std::int64_t days = seconds / 86400 - (seconds % 86400 < 0 ? 1 : 0);
  // Counts from 0000-03-01 instead; with years starting in March, the leap day comes last.
  days += 719468;
  // An era is 400 years or 146097 days; the shift for negative days makes the division round down.
  const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const std::int64_t dayOfEra = days - era * 146097;
  // Takes the leap days out before dividing: the era's last day, 146096, becomes 145999 and so
  // year 399, not 400.
  const std::int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  // Months count from March as 0. For 1970-01-01 dayOfYear is 306, which gives shifted 10, day 1
  // and month 1.
  const std::int64_t shifted = (5 * dayOfYear + 2) / 153;
  const std::int64_t day = dayOfYear - (153 * shifted + 2) / 5 + 1;
  const std::int64_t month = shifted < 10 ? shifted + 3 : shifted - 9;
  // January and February belong to the next civil year.
  const std::int64_t year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
  return static_cast<int>(year * 10000 + month * 100 + day);
}

int DayOfCall(std::string_view yymmdd) {
  // Every call asks: six digits at once, without a text taken apart.
  if (yymmdd.size() != 6) return kNoDay;
  unsigned digit[6];
  unsigned above = 0;
  for (int i = 0; i < 6; ++i) {
    // Unsigned, so a character below '0' wraps to a large value and the one test against 9 catches
    // both sides.
    digit[i] = static_cast<unsigned char>(yymmdd[i]) - unsigned{'0'};
    above |= digit[i] > 9 ? 1u : 0u;
  }
  if (above != 0) return kNoDay;
  const int year = FullYear(static_cast<int>(digit[0] * 10 + digit[1]));
  // Six digits may still be no date: "950230" gives kNoDay.
  const std::optional<int> day = CalendarDay(year, static_cast<int>(digit[2] * 10 + digit[3]),
                                             static_cast<int>(digit[4] * 10 + digit[5]));
  return day ? *day : kNoDay;
}

bool IsRealTime(std::string_view hhmmss) {
  if (hhmmss.size() != 8 || hhmmss[2] != ':' || hhmmss[5] != ':') return false;
  const std::string_view h = hhmmss.substr(0, 2), m = hhmmss.substr(3, 2), s = hhmmss.substr(6, 2);
  return AllDigits(h) && AllDigits(m) && AllDigits(s) && Number(h) < 24 && Number(m) < 60 &&
         Number(s) < 60;
}

std::string IsoDay(int day) {
  if (day == kNoDay) return {};
  std::string out = IsoMonth(day);
  out += '-';
  AppendDigits(out, day % 100, 2);
  return out;
}

std::string IsoMonth(int day) {
  if (day == kNoDay) return {};
  std::string out;
  // A year below 1000 is padded to four digits.
  AppendDigits(out, day / 10000, 4);
  out += '-';
  AppendDigits(out, day / 100 % 100, 2);
  return out;
}
