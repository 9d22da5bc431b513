/*
 * Reserves an empty file under a fresh name in the temporary folder and deletes it with the
 * object. Create stores the path only once the file exists, so to the destructor an empty path
 * means nothing to remove.
 */
#include "platform/scratch_file.h"

#include <cstdint>

#include "platform/files.h"
#include "platform/replace_system.h"

namespace {

constexpr int kTries = 100;

std::string FreshName(const std::string& suffix) {
  static std::uint64_t counter = 0;
  // The counter changes the value on every call, even if the seed repeats.
  std::uint64_t value = NameSeed() ^ (++counter * 0x9E3779B97F4A7C15ull);
  constexpr char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
  std::string name = "kostbuch-";
  for (int i = 0; i < 8; ++i) {
    name += kDigits[value % 36];
    value /= 36;
  }
  return name + suffix;
}

}  // namespace

ScratchFile::~ScratchFile() {
  if (path_.empty()) return;
  RemoveFile(path_);
  UnguardTemporary(path_);
}

int ScratchFile::Create(const std::string& suffix) {
  folder_ = ScratchFolder();
  if (folder_.empty()) return InvalidHandleError();
  int error = 0;
  for (int attempt = 0; attempt < kTries; ++attempt) {
    const std::string path = folder_ + FreshName(suffix);
    FileHandle file;
    error = CreateNew(path, file);
    // Only a taken name earns another try; after kTries of them that error is returned.
    if (IsExistsError(error)) continue;
    if (error != 0) return error;
    CloseFile(file);
    path_ = path;
    // Closed, so that the library can open it for itself: guarded by its
    // name where the system allows.
    GuardTemporaryName(path_);
    return 0;
  }
  return error;
}
