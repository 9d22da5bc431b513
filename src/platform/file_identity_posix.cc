/*
 * Compares files by what stat reports about them, so links and different spellings of a path come
 * out as one file. The case-blind test only resolves its two paths first and then runs the exact
 * one.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "platform/file_identity.h"
#include "platform/paths.h"

namespace {

// An inode number is unique only within its device, so both have to match.
bool SameRegular(const struct stat& first, const struct stat& second) {
  return S_ISREG(first.st_mode) && S_ISREG(second.st_mode) && first.st_dev == second.st_dev &&
         first.st_ino == second.st_ino;
}

}  // namespace

bool SameExactFile(std::string_view a, std::string_view b) {
  struct stat first, second;
  return stat(std::string(a).c_str(), &first) == 0 && stat(std::string(b).c_str(), &second) == 0 &&
         SameRegular(first, second);
}

bool IsStandardInputFile(std::string_view path) {
  struct stat input, named;
  return fstat(STDIN_FILENO, &input) == 0 && stat(std::string(path).c_str(), &named) == 0 &&
         SameRegular(input, named);
}

bool SameRegularFile(std::string_view a, std::string_view b) {
  return SameExactFile(ResolveExisting(a), ResolveExisting(b));
}
