#include "platform/command_line.h"

#include <windows.h>

#include "platform/text_win32.h"

// The C run-time's argv is in the ANSI code page, which would turn an "ü"
// into another byte than 850's; the wide command line keeps every character.
std::vector<std::string> CommandLineParameters(int argc, char** argv) {
  std::vector<std::string> parameters;
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (wide == nullptr) {
    for (int i = 1; i < argc; ++i) parameters.emplace_back(argv[i]);
    return parameters;
  }
  for (int i = 1; i < count; ++i) parameters.push_back(Cp850FromWide(wide[i]));
  LocalFree(wide);
  return parameters;
}
