/*
 * Hands out the standard descriptors as FileHandles.
 */
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/standard_handles.h"

FileHandle StandardOutputHandle() { return FileHandle{STDOUT_FILENO}; }

FileHandle StandardErrorHandle() { return FileHandle{STDERR_FILENO}; }

int DuplicateStandardInput(FileHandle& file) {
  // The copy closes on exec, so a program started later does not inherit it.
  const int fd = fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 0);
  if (fd < 0) return errno;
  file.value = fd;
  return 0;
}

bool StandardInputIsTerminal() { return isatty(STDIN_FILENO) == 1; }
