#ifndef KOSTBUCH_KOSTBUCH_EXIT_CODES_H_
#define KOSTBUCH_KOSTBUCH_EXIT_CODES_H_

/// Exit codes of the program. System error codes (errno) and the device
/// field's error position (1 or 2) are passed through as they are.
inline constexpr int kExitOk = 0;
inline constexpr int kExitHelp = 1;
inline constexpr int kExitLogMissing = 1000;
inline constexpr int kExitUserAbort = 1001;
inline constexpr int kExitStoreFull = 1002;
inline constexpr int kExitSameFile = 1003;  // the log would be its own statement
inline constexpr int kExitEndOfFileTest = 100;  // run-time error: end test on the log failed
inline constexpr int kExitWriteFailed = 101;    // run-time error: writing the statement failed

#endif  // KOSTBUCH_KOSTBUCH_EXIT_CODES_H_
