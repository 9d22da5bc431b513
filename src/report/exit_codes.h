#ifndef KOSTBUCH_REPORT_EXIT_CODES_H_
#define KOSTBUCH_REPORT_EXIT_CODES_H_

/// Exit codes of kostbuch-report.
inline constexpr int kReportDone = 0;        // also with warnings
inline constexpr int kReportBadLine = 1;     // --strict found a bad line
inline constexpr int kReportUsage = 2;       // usage error
inline constexpr int kReportFileError = 2;   // a file could not be read or written

#endif  // KOSTBUCH_REPORT_EXIT_CODES_H_
