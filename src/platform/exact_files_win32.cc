/*
 * Turns the UTF-8 path into UTF-16, opens it with CreateFileW and keeps the handle as an integer
 * in the FileHandle.
 */
#include <windows.h>

#include <string>

#include "platform/exact_files.h"
#include "platform/text_win32.h"

int OpenExactForReading(std::string_view path, FileHandle& file) {
  const std::wstring wide = Utf16FromUtf8(path);
  HANDLE handle = CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    const int error = static_cast<int>(GetLastError());
    // Keeps a failure from coming back as 0, which means success.
    return error != 0 ? error : ERROR_OPEN_FAILED;
  }
  file.value = reinterpret_cast<std::intptr_t>(handle);
  return 0;
}
