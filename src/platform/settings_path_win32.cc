#include <windows.h>

#include "platform/settings_path.h"
#include "platform/text_win32.h"

std::string UserSettingsPath(std::string_view folder, std::string_view file) {
  // The wide form keeps every character of a user name in the path.
  const wchar_t* appData = _wgetenv(L"APPDATA");
  if (appData == nullptr || *appData == L'\0') return {};
  std::string path = Utf8FromUtf16(appData);
  if (!path.ends_with('\\') && !path.ends_with('/')) path += '\\';
  path += folder;
  path += '\\';
  path += file;
  return path;
}

bool IsNoSuchFile(int error) {
  return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}
