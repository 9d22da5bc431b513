#include "kostbuch/run.h"

#include <string>
#include <vector>

#include "kostbuch/call_store.h"
#include "kostbuch/command_line.h"
#include "kostbuch/dialogue.h"
#include "kostbuch/read_log.h"
#include "kostbuch/run_state.h"
#include "kostbuch/write_statement.h"
#include "platform/command_line.h"
#include "platform/console.h"
#include "platform/paths.h"
#include "platform/standard_streams.h"

int RunKostbuch(int argc, char** argv) {
  // Before anything is opened, so that no file becomes the console.
  EnsureStandardStreams();
  InitConsole();
  CommandLine commandLine;
  commandLine.programPath = ProgramPath(argc > 0 ? argv[0] : "");
  commandLine.parameters = CommandLineParameters(argc, argv);

  // The one record of the run; static so it needs no room on the stack.
  static RunState state;
  ReserveStore(state.store);

  SetUpRun(state, commandLine);
  ReadLog(state);
  WriteStatement(state);
  ReleaseStore(state);
  KeyPause("Weiter mit Taste...");
  return state.exitCode;
}
