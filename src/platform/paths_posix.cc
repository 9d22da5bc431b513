#include <dirent.h>
#include <limits.h>
#include <unistd.h>

#include <cstring>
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

// The entry of `directory` that stands for `name`: the one of exactly that
// name, else the first in byte order equal to it ignoring case; empty when
// there is none or the directory cannot be read.
std::string FindEntry(const std::string& directory, std::string_view name) {
  DirCloser dir{opendir(directory.empty() ? "." : directory.c_str())};
  if (dir.dir == nullptr) return {};
  std::string best;
  while (const dirent* entry = readdir(dir.dir)) {
    std::string_view entryName = entry->d_name;
    if (entryName == name) return std::string(entryName);
    if (EqualIgnoringCase(entryName, name) &&
        (best.empty() || entryName < best)) {
      best = entryName;
    }
  }
  return best;
}

std::string Resolve(std::string_view path) {
  std::string resolved;
  if (!path.empty() && IsSeparator(path.front())) resolved = "/";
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
  DirCloser dir{opendir(directory.c_str())};
  if (dir.dir == nullptr) return false;
  while (const dirent* entry = readdir(dir.dir)) {
    if (WildcardMatch(pattern, entry->d_name)) return true;
  }
  return false;
}

std::string ResolveExisting(std::string_view path) { return Resolve(path); }

// A file to be created takes the name of an entry that matches it
// regardless of case, which is then replaced, and otherwise its own name:
// the same rule by which existing paths are resolved.
std::string ResolveForCreate(std::string_view path) { return Resolve(path); }
