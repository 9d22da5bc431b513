#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>

#include "platform/files.h"
#include "platform/paths.h"

namespace {

// Read failure injected by tests: armed for the next file opened for
// reading, then bound to that file's descriptor until it is closed.
struct ReadFailure {
  bool armed = false;
  std::intptr_t file = -1;
  std::size_t bytes_left = 0;
  int error = 0;
};
ReadFailure g_read_failure;

int OpenResolved(const std::string& path, int flags, FileHandle& file) {
  int fd;
  do {
    fd = open(path.c_str(), flags | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return errno;
  file.value = fd;
  return 0;
}

}  // namespace

int OpenForReading(std::string_view path, FileHandle& file) {
  FileHandle opened;
  int error = OpenResolved(ResolveExisting(path), O_RDONLY, opened);
  if (error != 0) return error;
  // Linux opens a directory for reading; a log cannot be one.
  struct stat info;
  if (fstat(static_cast<int>(opened.value), &info) != 0) {
    error = errno;
  } else if (S_ISDIR(info.st_mode)) {
    error = EISDIR;
  }
  if (error != 0) {
    CloseFile(opened);
    return error;
  }
  if (g_read_failure.armed) {
    g_read_failure.armed = false;
    g_read_failure.file = opened.value;
  }
  file = opened;
  return 0;
}

ReadResult ReadFromFile(FileHandle file, char* buffer, std::size_t size) {
  bool injected = g_read_failure.file >= 0 && file.value == g_read_failure.file;
  if (injected) {
    if (g_read_failure.bytes_left == 0) return {0, g_read_failure.error};
    size = std::min(size, g_read_failure.bytes_left);
  }
  for (;;) {
    ssize_t got = read(static_cast<int>(file.value), buffer, size);
    if (got >= 0) {
      if (injected) g_read_failure.bytes_left -= static_cast<std::size_t>(got);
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
  while (size > 0) {
    ssize_t written = write(static_cast<int>(file.value), data, size);
    if (written < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    data += written;
    size -= static_cast<std::size_t>(written);
  }
  return 0;
}

int CloseFile(FileHandle& file) {
  if (file.value == g_read_failure.file) g_read_failure.file = -1;
  int fd = static_cast<int>(file.value);
  file.value = -1;
  if (fd < 0) return EBADF;
  // Not retried on EINTR: Linux has released the descriptor either way.
  return close(fd) == 0 ? 0 : errno;
}

void InjectReadFailureForTesting(std::size_t after_bytes, int error) {
  g_read_failure = {true, -1, after_bytes, error};
}
