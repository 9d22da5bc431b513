#ifndef KOSTBUCH_PLATFORM_SCRATCH_FILE_H_
#define KOSTBUCH_PLATFORM_SCRATCH_FILE_H_

#include <string>

/// A file of a fresh name in the system's folder for temporary files, for
/// a library that writes only to a file name it opens itself. Create makes
/// it empty and closes it; the destructor removes it, and on POSIX so does
/// a signal that ends the process. Paths in UTF-8 (POSIX: bytes as they
/// stand); error codes are the system's own, 0 is success.
class ScratchFile {
 public:
  ScratchFile() = default;
  ~ScratchFile();
  ScratchFile(const ScratchFile&) = delete;
  ScratchFile& operator=(const ScratchFile&) = delete;

  /// Creates the file, its name ending in `suffix` (".xlsx").
  int Create(const std::string& suffix);
  /// The file's path; empty before a successful Create.
  const std::string& path() const { return path_; }
  /// The folder it lies in, with its separator.
  const std::string& folder() const { return folder_; }

 private:
  std::string path_;
  std::string folder_;
};

#endif  // KOSTBUCH_PLATFORM_SCRATCH_FILE_H_
