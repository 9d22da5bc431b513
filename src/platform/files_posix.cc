/*
 * Reads, writes and closes files through descriptors kept in a FileHandle, after turning the
 * caller's path into one the file system knows. Injected failures are asked around the transfers:
 * Limit may shorten or refuse one beforehand, and Count books what really moved. Calls broken off
 * by a signal are repeated, except for close.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/exact_files.h"
#include "platform/files.h"
#include "platform/injected_failure.h"
#include "platform/paths.h"

namespace {

int OpenResolved(const std::string& path, int flags, FileHandle& file) {
  int fd;
  do {
    // The mode counts only when O_CREAT makes a new file, and the umask is taken off it.
    fd = open(path.c_str(), flags | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return errno;
  file.value = fd;
  return 0;
}

}  // namespace

int OpenForReading(std::string_view path, FileHandle& file) {
  FileHandle opened;
  if (const int error = OpenExactForReading(ResolveExisting(path), opened)) return error;
  // Bind uses up an armed failure, so it comes after the open has succeeded; a failed open leaves
  // it armed for the next file.
  InjectedReadFailure().Bind(opened);
  file = opened;
  return 0;
}

ReadResult ReadFromFile(FileHandle file, char* buffer, std::size_t size) {
  if (int injected = InjectedReadFailure().Limit(file, size)) return {0, injected};
  for (;;) {
    ssize_t got = read(static_cast<int>(file.value), buffer, size);
    if (got >= 0) {
      InjectedReadFailure().Count(file, static_cast<std::size_t>(got));
      return {static_cast<std::size_t>(got), 0};
    }
    if (errno != EINTR) return {0, errno};
  }
}

int CreateForWriting(std::string_view path, FileHandle& file) {
  return OpenResolved(ResolveForCreate(path), O_WRONLY | O_CREAT | O_TRUNC,
                      file);
}

int WriteToFile(FileHandle file, const char* data, std::size_t size) {
  // write may take fewer bytes than asked, so the loop goes on where it stopped. With 10 bytes to
  // write and an injected limit of 4, the first round can write 4 at most, and once those are
  // through, Limit returns the error.
  while (size > 0) {
    std::size_t piece = size;
    if (int injected = InjectedWriteFailure().Limit(file, piece)) return injected;
    ssize_t written = write(static_cast<int>(file.value), data, piece);
    if (written < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    InjectedWriteFailure().Count(file, static_cast<std::size_t>(written));
    data += written;
    size -= static_cast<std::size_t>(written);
  }
  return 0;
}

int CloseFile(FileHandle& file) {
  // Unbinding needs the old value, so it comes before the handle is set to -1. A descriptor number
  // given out again is then not hit by an old failure.
  InjectedReadFailure().Unbind(file);
  InjectedWriteFailure().Unbind(file);
  int fd = static_cast<int>(file.value);
  file.value = -1;
  if (fd < 0) return EBADF;
  // Not retried on EINTR: Linux has released the descriptor either way.
  return close(fd) == 0 ? 0 : errno;
}
