#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/paths.h"

namespace {

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

unsigned char FoldCase(char c) {
  auto byte = static_cast<unsigned char>(c);
  return byte >= 'a' && byte <= 'z' ? static_cast<unsigned char>(byte - 32)
                                    : byte;
}

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (FoldCase(a[i]) != FoldCase(b[i])) return false;
  }
  return true;
}

// "*" is any run of characters, "?" any one; nothing else is special.
bool WildcardMatch(std::string_view pattern, std::string_view name) {
  std::size_t p = 0, n = 0;
  std::size_t star = std::string_view::npos, starName = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      starName = n;
    } else if (p < pattern.size() &&
               (pattern[p] == '?' ||
                FoldCase(pattern[p]) == FoldCase(name[n]))) {
      ++p;
      ++n;
    } else if (star != std::string_view::npos) {
      p = star + 1;
      n = ++starName;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

struct DirCloser {
  DIR* dir;
  ~DirCloser() {
    if (dir != nullptr) closedir(dir);
  }
};

// The names of one folder as it was listed, kept while the folder's times
// stay: a run asks about the same folders several times, and listing a
// large one costs far more than the one fstat that checks it.
struct Listing {
  dev_t device;
  ino_t inode;
  timespec modified;
  timespec changed;
  std::vector<std::string> names;
};

bool SameTime(const timespec& a, const timespec& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// The names in `directory` ("" is the current one), or nullptr when it
// cannot be read.
const std::vector<std::string>* ListFolder(const std::string& directory) {
  static std::vector<Listing> listings;
  const int fd = open(directory.empty() ? "." : directory.c_str(),
                      O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  DirCloser dir{fdopendir(fd)};
  if (dir.dir == nullptr) {
    close(fd);
    return nullptr;
  }
  struct stat info;
  if (fstat(fd, &info) != 0) return nullptr;
  Listing* listing = nullptr;
  for (Listing& known : listings) {
    if (known.device == info.st_dev && known.inode == info.st_ino) listing = &known;
  }
  if (listing != nullptr && SameTime(listing->modified, info.st_mtim) &&
      SameTime(listing->changed, info.st_ctim))
    return &listing->names;
  if (listing == nullptr) listing = &listings.emplace_back();
  *listing = Listing{info.st_dev, info.st_ino, info.st_mtim, info.st_ctim, {}};
  while (const dirent* entry = readdir(dir.dir)) listing->names.emplace_back(entry->d_name);
  return &listing->names;
}

// True when `directory` holds an entry of exactly `name`, of any kind.
bool EntryExists(const std::string& directory, std::string_view name) {
  std::string path = directory;
  if (!path.empty() && path.back() != '/') path += '/';
  path += name;
  struct stat info;
  return lstat(path.c_str(), &info) == 0;
}

// The entry of `directory` that stands for `name`: the one of exactly that
// name, else the first in byte order equal to it ignoring case; empty when
// there is none or the directory cannot be read. A name that exists as
// written needs no listing.
std::string FindEntry(const std::string& directory, std::string_view name) {
  if (EntryExists(directory, name)) return std::string(name);
  const std::vector<std::string>* names = ListFolder(directory);
  if (names == nullptr) return {};
  const std::string* best = nullptr;
  for (const std::string& entryName : *names) {
    if (EqualIgnoringCase(entryName, name) &&
        (best == nullptr || entryName < *best)) {
      best = &entryName;
    }
  }
  return best == nullptr ? std::string() : *best;
}

std::string Resolve(std::string_view path) {
  std::string resolved(!path.empty() && IsSeparator(path.front()) ? 1 : 0, '/');
  std::size_t start = 0;
  while (start < path.size()) {
    std::size_t end = start;
    while (end < path.size() && !IsSeparator(path[end])) ++end;
    std::string_view component = path.substr(start, end - start);
    start = end + 1;
    if (component.empty()) continue;
    if (!resolved.empty() && resolved.back() != '/') resolved += '/';
    std::string entry;
    if (component != "." && component != "..")
      entry = FindEntry(resolved, component);
    resolved += entry.empty() ? std::string(component) : entry;
  }
  // "DIR\" still names a directory only.
  if (!path.empty() && IsSeparator(path.back()) && resolved.back() != '/')
    resolved += '/';
  return resolved;
}

}  // namespace

std::string ProgramPath(const char* argv0) {
  if (argv0 != nullptr && std::strchr(argv0, '/') != nullptr) return argv0;
  // Started through PATH: argv[0] is a bare name, so ask where we run from.
  char buffer[PATH_MAX];
  ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer);
  if (length > 0 && static_cast<std::size_t>(length) < sizeof buffer)
    return std::string(buffer, static_cast<std::size_t>(length));
  return argv0 != nullptr ? argv0 : "";
}

bool PathExists(std::string_view path) {
  std::size_t lastSeparator = path.find_last_of("/\\");
  std::string_view pattern = lastSeparator == std::string_view::npos
                                 ? path
                                 : path.substr(lastSeparator + 1);
  if (pattern.empty()) return false;
  std::string directory = lastSeparator == std::string_view::npos
                              ? "."
                              : Resolve(path.substr(0, lastSeparator + 1));
  if (pattern.find_first_of("*?") == std::string_view::npos &&
      EntryExists(directory, pattern))
    return true;
  const std::vector<std::string>* names = ListFolder(directory);
  if (names == nullptr) return false;
  for (const std::string& name : *names) {
    if (WildcardMatch(pattern, name)) return true;
  }
  return false;
}

std::string ResolveExisting(std::string_view path) { return Resolve(path); }

// A file to be created takes the name of an entry that matches it
// regardless of case, which is then replaced, and otherwise its own name:
// the same rule by which existing paths are resolved.
std::string ResolveForCreate(std::string_view path) { return Resolve(path); }
