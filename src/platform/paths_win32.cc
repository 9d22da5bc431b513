#include "platform/paths.h"

#include <windows.h>

#include <string>

#include "platform/text_win32.h"

// Windows hands a program its own path in several forms; the module's file
// name is the one that always holds the full directory.
std::string ProgramPath(const char* argv0) {
  std::wstring buffer(MAX_PATH, L'\0');
  for (;;) {
    DWORD size = static_cast<DWORD>(buffer.size());
    DWORD length = GetModuleFileNameW(nullptr, buffer.data(), size);
    if (length == 0) return argv0 != nullptr ? argv0 : "";
    if (length < size) {
      buffer.resize(length);
      return Cp850FromWide(buffer);
    }
    buffer.resize(buffer.size() * 2);
  }
}

// The system's own directory search, wildcards and all; it never returns
// volume labels.
bool PathExists(std::string_view path) {
  if (path.empty()) return false;
  std::wstring wide = WideFrom850(path);
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileExW(wide.c_str(), FindExInfoBasic, &found,
                                   FindExSearchNameMatch, nullptr, 0);
  if (search == INVALID_HANDLE_VALUE) return false;
  FindClose(search);
  return true;
}

// Names match regardless of case in the file system itself.
std::string ResolveExisting(std::string_view path) { return std::string(path); }

std::string ResolveForCreate(std::string_view path) { return std::string(path); }
