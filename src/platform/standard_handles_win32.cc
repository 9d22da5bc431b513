/*
 * Hands out the process's standard handles as FileHandles, cast to integers. Output and error are
 * the handles themselves, while input is duplicated for the caller to close.
 */
#include <windows.h>

#include "platform/standard_handles.h"

namespace {

FileHandle Standard(DWORD which) {
  return FileHandle{reinterpret_cast<std::intptr_t>(GetStdHandle(which))};
}

}  // namespace

// WriteFile takes the bytes as they are: no text mode on the way.
FileHandle StandardOutputHandle() { return Standard(STD_OUTPUT_HANDLE); }

FileHandle StandardErrorHandle() { return Standard(STD_ERROR_HANDLE); }

int DuplicateStandardInput(FileHandle& file) {
  HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  HANDLE copy = nullptr;
  // A process without standard input gets null, which sets no last error, so the code is given
  // here.
  if (input == nullptr || input == INVALID_HANDLE_VALUE) return ERROR_INVALID_HANDLE;
  if (!DuplicateHandle(GetCurrentProcess(), input, GetCurrentProcess(), &copy, 0, FALSE,
                       DUPLICATE_SAME_ACCESS))
    return static_cast<int>(GetLastError());
  file.value = reinterpret_cast<std::intptr_t>(copy);
  return 0;
}

bool StandardInputIsTerminal() {
  DWORD mode = 0;
  // Succeeds for a console only; a file or pipe gives false.
  return GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode) != 0;
}
