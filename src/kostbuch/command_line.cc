#include "kostbuch/command_line.h"

#include <cstdlib>
#include <string>

#include "kostbuch/dialogue.h"
#include "kostbuch/exit_codes.h"
#include "platform/console.h"
#include "platform/file_identity.h"
#include "platform/keys.h"
#include "platform/paths.h"

namespace {

constexpr std::string_view kCredit = "(c) KOSTBUCH-Projekt";

char UpperKey(int key) {
  char c = static_cast<char>(key);
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// Asks before an existing /O file is replaced; only J or N close the
// question, and the end of input counts as N so it cannot loop for ever.
void AskOverwrite(const std::string& path) {
  Say("Datei " + path + " schon vorhanden! \x9a" "berschreiben (J/N)? : ");
  char answer;
  do {
    int key = WaitForKey();
    answer = key == kNoKey ? 'N' : UpperKey(key);
    ConsoleWriteForeign(std::string_view(&answer, 1));
    Say(std::string_view(&kBackspace, 1));
  } while (answer != 'J' && answer != 'N');
  SayLine();
  if (answer == 'N') {
    FatalError("Programm durch Benutzer abgebrochen!", kExitUserAbort);
  }
}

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

std::string UpperCase(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) c = UpperKey(static_cast<unsigned char>(c));
  return upper;
}

bool FileExists(std::string_view path) { return PathExists(path); }

std::string_view DirectoryPart(std::string_view path) {
  std::size_t last = path.find_last_of("\\/:");
  return last == std::string_view::npos ? std::string_view()
                                        : path.substr(0, last + 1);
}

void ShowHelp() {
  SayLine("Aufruf: KOSTBUCH [Parameter]");
  SayLine();
  SayLine("/IDatei   : Datei ist der Name des Logfiles, das ausgewertet");
  SayLine("            werden soll.");
  SayLine("            Bsp: /IF:\\TELEMAT\\TELEMAT.LOG");
  SayLine("/ODatei   : Schreibt den Einzelverbindungsnachweis in Datei");
  SayLine("            Bsp: /OF:\\TELEMAT\\EINZEL.LOG");
  SayLine("/DZ       : \x9a" "bergehe Eintr\x84ge mit Kosten = 0.00");
  SayLine("/?        : Diese Hilfe");
  SayLine();
  SayLine("Ein Aufruf ohne Parameter liest TELEMAT.LOG und schreibt");
  SayLine("KOSTBUCH.TXT in das Verzeichnis, in dem sich KOSTBUCH.EXE befindet");
  SayLine();
  KeyPause("Weiter mit Taste...");
  std::exit(kExitHelp);
}

void RejectParameter(std::string_view text) {
  Say("Fehlerhafter Parameter:");
  Say("\a");
  SayLine();
  Say("[");
  Say(text);
  SayLine("]");
  SayLine();
  ShowHelp();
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
        if (!FileExists(state.inputPath)) {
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
        if (FileExists(state.outputPath)) AskOverwrite(state.outputPath);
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
