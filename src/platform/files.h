#ifndef KOSTBUCH_PLATFORM_FILES_H_
#define KOSTBUCH_PLATFORM_FILES_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

/// Files by the paths the program holds (code page 850, upper-cased). Where
/// the file system tells letter case apart, each path is first resolved to
/// the entries that match it regardless of case. Error codes are the
/// system's own (errno on POSIX); 0 means success.

struct FileHandle {
  std::intptr_t value = -1;
};

/// Opens an existing file for reading. A directory is refused (EISDIR).
int OpenForReading(std::string_view path, FileHandle& file);

/// Reads up to `size` bytes into `buffer`; `bytes` is 0 at the end of the
/// file. On failure `error` is the system's code.
struct ReadResult {
  std::size_t bytes = 0;
  int error = 0;
};
ReadResult ReadFromFile(FileHandle file, char* buffer, std::size_t size);

/// Creates the file, or empties an existing one, for writing.
int CreateForWriting(std::string_view path, FileHandle& file);

/// Writes all `size` bytes or fails with the system's code.
int WriteToFile(FileHandle file, const char* data, std::size_t size);

/// Closes the file and marks the handle closed.
int CloseFile(FileHandle& file);

/// Test seam: the reads of the next file opened for reading fail with
/// `error` once `afterBytes` bytes of it have been delivered.
void InjectReadFailureForTesting(std::size_t afterBytes, int error);

#endif  // KOSTBUCH_PLATFORM_FILES_H_
