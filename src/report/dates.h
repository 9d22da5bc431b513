#ifndef KOSTBUCH_REPORT_DATES_H_
#define KOSTBUCH_REPORT_DATES_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

/// Days as the report compares them: the number yyyymmdd (19950302), so
/// that earlier days are smaller. Pure functions.

inline constexpr int kNoDay = -1;

/// The full year of a two-digit log year, as POSIX strptime's %y maps it:
/// 69-99 are 1969-1999, 00-68 are 2000-2068.
int FullYear(int twoDigitYear);

/// A date option: YYYY-MM-DD or dd.mm.yy, a real calendar day; nothing
/// for any other text.
std::optional<int> ParseDateOption(std::string_view text);

/// The first and last day of a month option YYYY-MM.
struct DayRange {
  int first = 0;
  int last = 0;
};
/// "last" and "this" (in any letter case) count from `today` (yyyymmdd);
/// kNoDay refuses them.
std::optional<DayRange> ParseMonthOption(std::string_view text, int today = kNoDay);

/// The first and last day of a year option YYYY, "last" or "this".
std::optional<DayRange> ParseYearOption(std::string_view text, int today = kNoDay);

/// The UTC day (yyyymmdd) of a time in seconds since 1970-01-01 00:00 UTC.
int DayOfEpochSeconds(std::int64_t seconds);

/// The day of a call's stored date yymmdd, or kNoDay when it is not six
/// digits of a real calendar day (31.02.95, 99.99.99 and 00.00.00 are
/// none).
int DayOfCall(std::string_view yymmdd);

/// The log's time "hh:mm:ss" is a real time of day: 00:00:00 to 23:59:59.
bool IsRealTime(std::string_view hhmmss);

/// "1995-03-02"; the empty text for kNoDay.
std::string IsoDay(int day);

/// "1995-03"; the empty text for kNoDay.
std::string IsoMonth(int day);

#endif  // KOSTBUCH_REPORT_DATES_H_
