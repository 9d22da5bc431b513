#ifndef KOSTBUCH_PLATFORM_READ_FAILURE_H_
#define KOSTBUCH_PLATFORM_READ_FAILURE_H_

#include <cstddef>

#include "platform/files.h"

/// The read failure that tests inject with InjectReadFailureForTesting,
/// shared by the file twins: armed for the next file opened for reading,
/// then bound to that file until it is closed.

/// Call after a file was opened for reading.
void BindReadFailure(FileHandle file);

/// Call before a read of `size` bytes: returns the error to report instead
/// of reading, or 0 after cutting `size` to the bytes still allowed.
int LimitRead(FileHandle file, std::size_t& size);

/// Call after a read delivered `bytes`.
void CountRead(FileHandle file, std::size_t bytes);

/// Call when a file is closed.
void UnbindReadFailure(FileHandle file);

#endif  // KOSTBUCH_PLATFORM_READ_FAILURE_H_
