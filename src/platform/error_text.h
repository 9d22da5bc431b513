#ifndef KOSTBUCH_PLATFORM_ERROR_TEXT_H_
#define KOSTBUCH_PLATFORM_ERROR_TEXT_H_

#include <string>

/// The system's own words for one of its error codes (errno on POSIX,
/// GetLastError's codes on Windows), for messages of kostbuch-report.

/// The system's description of an error code, in UTF-8 and on one line.
std::string SystemErrorText(int code);

#endif  // KOSTBUCH_PLATFORM_ERROR_TEXT_H_
