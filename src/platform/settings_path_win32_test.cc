/*
 * Replaces APPDATA in this process to check the path built from it, then the empty answer without
 * it, and finally the error codes for a missing file.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "platform/settings_path.h"
#include "platform/text_win32.h"

namespace {

TEST(SettingsPathTest, AppDataFolder) {
  wchar_t before[32768];
  const DWORD length = GetEnvironmentVariableW(L"APPDATA", before, 32768);
  // A user name beyond the ANSI code page stays whole.
  const std::string appData = "C:\\Users\\J\xC3\xBCrgen \xE2\x82\xAC\\AppData\\Roaming";
  _wputenv_s(L"APPDATA", Utf16FromUtf8(appData).c_str());
  EXPECT_EQ(UserSettingsPath("kostbuch", "report.ini"), appData + "\\kostbuch\\report.ini");
  // An empty value removes the variable from the runtime's environment.
  _wputenv_s(L"APPDATA", L"");
  EXPECT_EQ(UserSettingsPath("kostbuch", "report.ini"), "");
  // 0 means nothing was read, 32768 or more that the buffer was too small.
  _wputenv_s(L"APPDATA", length > 0 && length < 32768 ? before : L"");
  EXPECT_TRUE(IsNoSuchFile(ERROR_FILE_NOT_FOUND));
  EXPECT_TRUE(IsNoSuchFile(ERROR_PATH_NOT_FOUND));
  EXPECT_FALSE(IsNoSuchFile(ERROR_ACCESS_DENIED));
}

}  // namespace
