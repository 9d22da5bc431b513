#ifndef KOSTBUCH_PLATFORM_FILE_IDENTITY_H_
#define KOSTBUCH_PLATFORM_FILE_IDENTITY_H_

#include <string_view>

/// Whether two paths (as files.h takes them) name one and the same existing
/// regular file once letter case and symbolic links are resolved: the same
/// device and file number, on Windows the same volume serial number and
/// file index. Hard links are one file. False when either path names
/// nothing, or something that is not a regular file (a device such as
/// /dev/null may well be both a log and a statement).
bool SameRegularFile(std::string_view a, std::string_view b);

/// The same test for paths taken exactly as given (UTF-8, letter case as
/// written), as kostbuch-report takes them.
bool SameExactFile(std::string_view a, std::string_view b);

/// Whether `path` (taken exactly as given) names the regular file that
/// standard input reads, by the same test.
bool IsStandardInputFile(std::string_view path);

#endif  // KOSTBUCH_PLATFORM_FILE_IDENTITY_H_
