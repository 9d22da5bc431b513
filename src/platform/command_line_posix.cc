#include "platform/command_line.h"

namespace {

// The bytes of argv are the program's text as they stand.
std::vector<std::string> Parameters(int argc, char** argv) {
  std::vector<std::string> parameters;
  for (int i = 1; i < argc; ++i) parameters.emplace_back(argv[i]);
  return parameters;
}

}  // namespace

std::vector<std::string> CommandLineParameters(int argc, char** argv) {
  return Parameters(argc, argv);
}

std::vector<std::string> Utf8Arguments(int argc, char** argv) { return Parameters(argc, argv); }
