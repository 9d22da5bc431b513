#ifndef KOSTBUCH_KOSTBUCH_COMMAND_LINE_H_
#define KOSTBUCH_KOSTBUCH_COMMAND_LINE_H_

#include <string>
#include <vector>

#include "kostbuch/run_state.h"

/// The command line of kostbuch: its options read into the run's state,
/// with the banner first and the question before an /O file is replaced.

/// The command line as the platform hands it over.
struct CommandLine {
  std::string programPath;              // how the program was started
  std::vector<std::string> parameters;  // the words after it
};

/// Clears the state, shows the banner, sets the default paths beside the
/// program and reads the options /I, /O, /DZ and /? (letters in either
/// case). /I and /O are tested by a directory search (PathExists), which a
/// folder passes too. Returns with inputPath, outputPath and skipZeroCost
/// final; ends the process through ShowHelp (1) or FatalError (1000
/// missing log, 1001 the user refused to replace the /O file, 1003 the log
/// and the statement are one file: tested at /O before its question, and
/// at the end).
void SetUpRun(RunState& state, const CommandLine& commandLine);

/// FatalError 1003 when the two paths name one regular file: reading the
/// log and then replacing it by the statement would lose its calls.
void RefuseLogAsStatement(const std::string& logPath,
                          const std::string& statementPath);

#endif  // KOSTBUCH_KOSTBUCH_COMMAND_LINE_H_
