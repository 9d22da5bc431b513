// The POSIX forms of the platform-neutral expectations in program_runner.h.
#include <cerrno>
#include <string>

#include "program_runner.h"

int SystemErrorCode(SystemError error) {
  switch (error) {
    case SystemError::kMissingFile:
    case SystemError::kMissingDirectory:
    case SystemError::kWildcardName:  // the resolved pattern names no entry
      return ENOENT;
    case SystemError::kDirectory:
      return EISDIR;
  }
  return -1;
}

std::string SystemPathForm(const std::string& path) { return path; }
