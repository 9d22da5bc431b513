#include <sys/stat.h>

#include <string>

#include "platform/file_identity.h"
#include "platform/paths.h"

bool SameRegularFile(std::string_view a, std::string_view b) {
  struct stat first, second;
  if (stat(ResolveExisting(a).c_str(), &first) != 0 ||
      stat(ResolveExisting(b).c_str(), &second) != 0)
    return false;
  return S_ISREG(first.st_mode) && S_ISREG(second.st_mode) &&
         first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}
