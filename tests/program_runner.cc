#include "program_runner.h"

// The same on every platform: the built program first, then the words.
ProgramResult RunKostbuch(const std::vector<std::string>& args,
                          std::string_view keys, const std::string& workDir) {
  std::vector<std::string> all{KostbuchPath()};
  all.insert(all.end(), args.begin(), args.end());
  return RunProgram(all, keys, workDir);
}
