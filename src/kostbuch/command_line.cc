#include "kostbuch/command_line.h"

#include <string>

#include "kostbuch/ask_overwrite.h"
#include "kostbuch/dialogue.h"
#include "kostbuch/exit_codes.h"
#include "kostbuch/help.h"
#include "kostbuch/path_text.h"
#include "platform/file_identity.h"
#include "platform/paths.h"

namespace {

constexpr std::string_view kCredit = "(c) KOSTBUCH-Projekt";

// The path of the last /I among the parameters, else `current`: the log the
// run reads unless a parameter ends it first.
std::string LogPathToRead(const std::vector<std::string>& parameters,
                          const std::string& current) {
  std::string path = current;
  for (const std::string& parameter : parameters) {
    const std::string p = UpperCase(parameter);
    if (p.starts_with("/I")) path = p.substr(2);
  }
  return path;
}

}  // namespace

void RefuseLogAsStatement(const std::string& logPath,
                          const std::string& statementPath) {
  if (!SameRegularFile(logPath, statementPath)) return;
  FatalError("Logdatei und Statistikdatei sind dieselbe Datei: " +
                 statementPath + " ! Abbruch",
             kExitSameFile);
}

void SetUpRun(RunState& state, const CommandLine& commandLine) {
  ClearRunState(state);
  SayLine("Kostbuch Version 0.01" + std::string(12, ' ') + std::string(kCredit));
  SayLine();
  SayLine("Einzelverbindungsnachweis aus Logfile von TELEMAT erstellen");
  SayLine();

  // The whole directory is kept: a cut one would name a folder that does
  // not exist.
  const std::string directory =
      UpperCase(DirectoryPart(commandLine.programPath));
  state.inputPath = directory + "TELEMAT.LOG";
  state.outputPath = directory + "KOSTBUCH.TXT";
  state.skipZeroCost = false;

  for (const std::string& parameter : commandLine.parameters) {
    const std::string p = UpperCase(parameter);
    if (p.empty() || p[0] != '/') RejectParameter(p);
    const std::string_view option = std::string_view(p).substr(1);
    if (option.empty()) RejectParameter(option);
    switch (option[0]) {
      case 'I':
        state.inputPath = std::string(option.substr(1));
        // A directory search, which a folder of that name passes too: the
        // open that follows reports it.
        if (!PathExists(state.inputPath)) {
          FatalError("Datei " + state.inputPath + " nicht vorhanden!",
                     kExitLogMissing);
        }
        break;
      case 'O':
        state.outputPath = std::string(option.substr(1));
        // Before the question: the log must not be replaced by its statement.
        RefuseLogAsStatement(
            LogPathToRead(commandLine.parameters, state.inputPath),
            state.outputPath);
        if (PathExists(state.outputPath)) AskOverwrite(state.outputPath);
        break;
      case 'D':
        if (option != "DZ") RejectParameter(option);
        state.skipZeroCost = true;
        break;
      case '?':
        ShowHelp();
      default:
        RejectParameter(option);
    }
  }
  // The default statement path, or an /I after the /O, before reading.
  RefuseLogAsStatement(state.inputPath, state.outputPath);
}
