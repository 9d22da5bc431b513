#ifndef KOSTBUCH_REPORT_DATES_H_
#define KOSTBUCH_REPORT_DATES_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "log/bytes.h"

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

namespace dates_detail {

// True when the `size` bytes at `hhmmss` are a real time hh:mm:ss, with
// hours, minutes and seconds in bytes 0, 3 and 6 of `pairs`.
inline bool ClockPairs(const char* hhmmss, std::size_t size, std::uint64_t& pairs) {
  if (size != 8) return false;
  // "00:00:00" taken from the word leaves each digit's value and a zero
  // for each colon; a byte below its pattern wraps to 0x80 or above.
  const std::uint64_t left = Load8(hhmmss) - Load8("00:00:00");
  constexpr std::uint64_t kHighs = 0x8080808080808080u, kColons = 0x0000FF0000FF0000u;
  // Each digit times ten plus the one behind it, in the first's byte: no
  // byte of digits exceeds 99, so none carries into the next.
  pairs = left * 10 + (left >> 8);
  // Hours, minutes and seconds in bytes 0, 3 and 6 get the high bit from
  // 128 - 24 and 128 - 60 added from 24 and 60 on, again without a carry.
  constexpr std::uint64_t kLimits = (128 - 24) | std::uint64_t{128 - 60} << 24 | std::uint64_t{128 - 60} << 48;
  constexpr std::uint64_t kPairHighs = 0x80 | std::uint64_t{0x80} << 24 | std::uint64_t{0x80} << 48;
  // A byte above 9 gets its high bit from adding 0x76. The pairs count only
  // where every byte is a digit or a colon.
  return ((((left | (left + 0x7676767676767676u)) & kHighs) | (left & kColons) |
           ((pairs + kLimits) & kPairHighs)) == 0);
}

}  // namespace dates_detail

/// IsRealTime for the `size` bytes at `hhmmss`. Reads eight bytes at
/// `hhmmss` whatever `size` is: a call record's time has room for them.
#if defined(__SSE2__)
inline bool IsRealClock(const char* hhmmss, std::size_t size) {
  if (size != 8) return false;
  // Each byte within its bounds, as signed bytes: those from 0x80 on lie
  // below every low. The bytes beyond the eight are 0 and not looked at.
  const __m128i time = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(hhmmss));
  const __m128i lows = _mm_setr_epi8('0' - 1, '0' - 1, ':' - 1, '0' - 1, '0' - 1, ':' - 1, '0' - 1, '0' - 1, 0, 0,
                                     0, 0, 0, 0, 0, 0);
  const __m128i highs = _mm_setr_epi8('2' + 1, '9' + 1, ':' + 1, '5' + 1, '9' + 1, ':' + 1, '5' + 1, '9' + 1, 0,
                                      0, 0, 0, 0, 0, 0, 0);
  const __m128i inside = _mm_and_si128(_mm_cmpgt_epi8(time, lows), _mm_cmplt_epi8(time, highs));
  if ((_mm_movemask_epi8(inside) & 0xFF) != 0xFF) return false;
  // Hours up to 23: the two digits, the first one high, up to "23".
  const auto hours = static_cast<unsigned>(static_cast<unsigned char>(hhmmss[0]) << 8 |
                                           static_cast<unsigned char>(hhmmss[1]));
  return hours <= ('2' << 8 | '3');
}
#else
inline bool IsRealClock(const char* hhmmss, std::size_t size) {
  std::uint64_t pairs;
  return dates_detail::ClockPairs(hhmmss, size, pairs);
}
#endif

/// The time of the `size` bytes at `hhmmss` as the number hhmmss when
/// IsRealClock takes it, else -1; reads as IsRealClock does.
inline int RealClock(const char* hhmmss, std::size_t size) {
  std::uint64_t pairs;
  if (!dates_detail::ClockPairs(hhmmss, size, pairs)) return -1;
  const int h = static_cast<int>(pairs & 0xFF), m = static_cast<int>(pairs >> 24 & 0xFF),
            s = static_cast<int>(pairs >> 48 & 0xFF);
  return h * 10000 + m * 100 + s;
}

/// "1995-03-02"; the empty text for kNoDay.
std::string IsoDay(int day);

/// "1995-03"; the empty text for kNoDay.
std::string IsoMonth(int day);

#endif  // KOSTBUCH_REPORT_DATES_H_
