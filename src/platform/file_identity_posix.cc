#include <sys/stat.h>

#include <string>

#include "platform/file_identity.h"
#include "platform/paths.h"

bool SameExactFile(std::string_view a, std::string_view b) {
  struct stat first, second;
  return stat(std::string(a).c_str(), &first) == 0 && stat(std::string(b).c_str(), &second) == 0 &&
         S_ISREG(first.st_mode) && S_ISREG(second.st_mode) && first.st_dev == second.st_dev &&
         first.st_ino == second.st_ino;
}

bool SameRegularFile(std::string_view a, std::string_view b) {
  return SameExactFile(ResolveExisting(a), ResolveExisting(b));
}
