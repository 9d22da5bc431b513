#ifndef KOSTBUCH_PLATFORM_WRITE_FAILURE_H_
#define KOSTBUCH_PLATFORM_WRITE_FAILURE_H_

#include <cstddef>

#include "platform/files.h"

/// The write failure that tests inject with InjectWriteFailureForTesting,
/// shared by the platform twins: armed for the next replacement's file,
/// then bound to that file until it is closed.

/// Call after a replacement's file was opened.
void BindWriteFailure(FileHandle file);

/// Call before a write of `size` bytes: returns the error to report instead
/// of writing, or 0 after cutting `size` to the bytes still allowed.
int LimitWrite(FileHandle file, std::size_t& size);

/// Call after a write took `bytes`.
void CountWrite(FileHandle file, std::size_t bytes);

/// Call when a file is closed.
void UnbindWriteFailure(FileHandle file);

#endif  // KOSTBUCH_PLATFORM_WRITE_FAILURE_H_
