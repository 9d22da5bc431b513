#include <cerrno>
#include <cstdlib>

#include "platform/settings_path.h"

namespace {

// Unset and empty are the same to the XDG rules.
std::string_view Environment(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? std::string_view() : std::string_view(value);
}

}  // namespace

std::string UserSettingsPath(std::string_view folder, std::string_view file) {
  std::string path;
  // A relative XDG_CONFIG_HOME is invalid and ignored.
  if (const std::string_view xdg = Environment("XDG_CONFIG_HOME"); xdg.starts_with('/')) {
    path = xdg;
  } else if (const std::string_view home = Environment("HOME"); !home.empty()) {
    path = home;
    if (!path.ends_with('/')) path += '/';
    path += ".config";
  } else {
    return {};
  }
  if (!path.ends_with('/')) path += '/';
  path += folder;
  path += '/';
  path += file;
  return path;
}

bool IsNoSuchFile(int error) { return error == ENOENT || error == ENOTDIR; }
