#ifndef KOSTBUCH_PLATFORM_EXACT_FILES_H_
#define KOSTBUCH_PLATFORM_EXACT_FILES_H_

#include <string_view>

#include "platform/files.h"

/// Files by paths exactly as a user of today gives them: UTF-8 (on POSIX
/// the bytes as they stand), never upper-cased or matched without regard
/// to case. Error codes are the system's own; 0 is success.

/// Opens an existing file for reading. A directory is refused.
int OpenExactForReading(std::string_view path, FileHandle& file);

#endif  // KOSTBUCH_PLATFORM_EXACT_FILES_H_
