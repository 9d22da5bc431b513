/*
 * Takes the report's day from SOURCE_DATE_EPOCH if set, even when malformed, and from the system
 * clock otherwise.
 */
#include "report/today.h"

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <string_view>

#include "report/dates.h"

std::optional<int> ReportToday() {
  if (const char* epoch = std::getenv("SOURCE_DATE_EPOCH"); epoch != nullptr) {
    const std::string_view text(epoch);
    // Fifteen digits keep seconds below 10^15, so the sum built up below cannot overflow 64 bits.
    if (text.empty() || text.size() > 15) return std::nullopt;
    std::int64_t seconds = 0;
    for (const char c : text) {
      if (c < '0' || c > '9') return std::nullopt;
      seconds = seconds * 10 + (c - '0');
    }
    return DayOfEpochSeconds(seconds);
  }
  const std::time_t now = std::time(nullptr);
  const std::tm* local = std::localtime(&now);
  if (local == nullptr) return DayOfEpochSeconds(static_cast<std::int64_t>(now));
  return (local->tm_year + 1900) * 10000 + (local->tm_mon + 1) * 100 + local->tm_mday;
}
