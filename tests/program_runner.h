#ifndef KOSTBUCH_TESTS_PROGRAM_RUNNER_H_
#define KOSTBUCH_TESTS_PROGRAM_RUNNER_H_

#include <string>
#include <string_view>
#include <vector>

/// Runs the built program as a user would, for end-to-end tests.

struct ProgramResult {
  int exitCode = -1;   // as the shell sees it (low 8 bits on POSIX)
  std::string output;  // every byte written to standard output
};

/// Runs kostbuch with `args` (argv[1..]) in `workDir` (empty: the current
/// directory), `keys` on standard input (then end of input).
ProgramResult RunKostbuch(const std::vector<std::string>& args,
                          std::string_view keys = {},
                          const std::string& workDir = {});

/// Runs an arbitrary program the same way; args[0] is the program.
ProgramResult RunProgram(const std::vector<std::string>& args,
                         std::string_view keys = {},
                         const std::string& workDir = {});

/// The exit code as the shell of this platform shows `code`.
int ShellExitCode(int code);

/// Path of the built program.
std::string KostbuchPath();

/// A fresh, empty directory that is removed at the end of the test program.
std::string MakeTempDir();

void WriteFileBytes(const std::string& path, std::string_view bytes);
std::string ReadFileBytes(const std::string& path);
bool FileExistsOnDisk(const std::string& path);

/// The system's error codes for the failures that tests provoke, as the
/// program reports them (errno on POSIX, GetLastError on Windows).
enum class SystemError {
  kMissingFile,       // the file is not there
  kMissingDirectory,  // a directory of the path is not there
  kDirectory,         // a directory opened as a file
  kWildcardName,      // a name with "*" or "?" opened as a file
};
int SystemErrorCode(SystemError error);

/// `path` in the form in which the system reports a started program's own
/// path: on Windows with "\" for "/".
std::string SystemPathForm(const std::string& path);

/// The banner every run starts its console output with.
inline constexpr std::string_view kBanner =
    "Kostbuch Version 0.01            (c) KOSTBUCH-Projekt\r\n"
    "\r\n"
    "Einzelverbindungsnachweis aus Logfile von TELEMAT erstellen\r\n"
    "\r\n";

#endif  // KOSTBUCH_TESTS_PROGRAM_RUNNER_H_
