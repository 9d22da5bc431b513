#ifndef KOSTBUCH_REPORT_TODAY_H_
#define KOSTBUCH_REPORT_TODAY_H_

#include <optional>

/// The day a report is made, as yyyymmdd: the UTC day of the environment's
/// SOURCE_DATE_EPOCH (seconds since 1970) when it is set, so that a report
/// can be made again byte for byte; else the local date. Nothing when
/// SOURCE_DATE_EPOCH holds anything but such a number.
std::optional<int> ReportToday();

#endif  // KOSTBUCH_REPORT_TODAY_H_
