/*
 * Opens a path byte for byte and hands out the descriptor only once fstat has shown that it is no
 * directory.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/exact_files.h"

int OpenExactForReading(std::string_view path, FileHandle& file) {
  const std::string name(path);
  int fd;
  do {
    fd = open(name.c_str(), O_RDONLY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return errno;
  struct stat info;
  int error = 0;
  // open with O_RDONLY succeeds on a directory, so the type is checked on the descriptor itself.
  if (fstat(fd, &info) != 0) {
    error = errno;
  } else if (S_ISDIR(info.st_mode)) {
    error = EISDIR;
  }
  if (error != 0) {
    close(fd);
    return error;
  }
  file.value = fd;
  return 0;
}
