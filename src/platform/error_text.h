#ifndef KOSTBUCH_PLATFORM_ERROR_TEXT_H_
#define KOSTBUCH_PLATFORM_ERROR_TEXT_H_

#include <string>

/// Words for the system's error codes (errno on POSIX, GetLastError's codes
/// on Windows), for messages of kostbuch-report.

/// The German description of an error code, in UTF-8 and on one line;
/// "Systemfehler N" for a code without one.
std::string SystemErrorText(int code);

#endif  // KOSTBUCH_PLATFORM_ERROR_TEXT_H_
