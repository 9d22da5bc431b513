#include "platform/command_line.h"

#include <windows.h>

#include "platform/text_win32.h"

namespace {

// The C run-time's argv is in the ANSI code page, which would turn an "ü"
// into another byte than 850's or UTF-8's; the wide command line keeps
// every character. argv as it stands only when that cannot be read.
template <typename Convert>
std::vector<std::string> WideParameters(int argc, char** argv, Convert convert) {
  std::vector<std::string> parameters;
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (wide == nullptr) {
    for (int i = 1; i < argc; ++i) parameters.emplace_back(argv[i]);
    return parameters;
  }
  for (int i = 1; i < count; ++i) parameters.push_back(convert(wide[i]));
  LocalFree(wide);
  return parameters;
}

}  // namespace

std::vector<std::string> CommandLineParameters(int argc, char** argv) {
  return WideParameters(argc, argv, [](const wchar_t* word) { return Cp850FromWide(word); });
}

std::vector<std::string> Utf8Arguments(int argc, char** argv) {
  return WideParameters(argc, argv, [](const wchar_t* word) { return Utf8FromUtf16(word); });
}
