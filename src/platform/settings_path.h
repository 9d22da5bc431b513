#ifndef KOSTBUCH_PLATFORM_SETTINGS_PATH_H_
#define KOSTBUCH_PLATFORM_SETTINGS_PATH_H_

#include <string>
#include <string_view>

/// Where a user's settings are kept, in UTF-8: on POSIX
/// $XDG_CONFIG_HOME/FOLDER/FILE (an absolute XDG_CONFIG_HOME only), else
/// $HOME/.config/FOLDER/FILE; on Windows %APPDATA%\FOLDER\FILE. Empty when
/// the environment names no such place. Whether the file exists is not
/// checked here.
std::string UserSettingsPath(std::string_view folder, std::string_view file);

/// True for the system's error codes that mean "no such file or folder".
bool IsNoSuchFile(int error);

#endif  // KOSTBUCH_PLATFORM_SETTINGS_PATH_H_
