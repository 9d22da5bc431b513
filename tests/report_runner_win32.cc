// Standard handles of the child are files, opened inheritable; paths and
// words are UTF-8, as kostbuch-report takes them.
#include <windows.h>

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

#include "command_line_quote_win32.h"
#include "platform/text_win32.h"
#include "program_runner.h"
#include "report_runner.h"

namespace {

// Opens a file whose handle a child process may inherit, which the TRUE in the security attributes
// allows. Writing creates the file or empties an old one; reading needs it to exist. Failure
// throws, so a returned handle is valid and the caller has to close it.
HANDLE Inheritable(const std::string& path, bool write) {
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE handle = CreateFileW(Utf16FromUtf8(path).c_str(), write ? GENERIC_WRITE : GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                              write ? CREATE_ALWAYS : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) throw std::runtime_error("cannot open " + path);
  return handle;
}

}  // namespace

std::string ReportPath() { return std::filesystem::absolute(KOSTBUCH_REPORT_EXE).string(); }

ReportRun RunReportProgram(const std::vector<std::string>& args, const std::string& workDir,
                           const std::string& input,
                           const std::vector<EnvironmentSetting>& environment) {
  const std::string io = MakeTempDir();
  WriteFileBytes(io + "/in", input);
  return RunReportProgramReading(args, workDir, io + "/in", environment);
}

ReportRun RunReportProgramReading(const std::vector<std::string>& args, const std::string& workDir,
                                  const std::string& inputPath,
                                  const std::vector<EnvironmentSetting>& environment) {
  const std::string io = MakeTempDir();
  HANDLE in = Inheritable(inputPath, false);
  HANDLE out = Inheritable(io + "/out", true);
  HANDLE err = Inheritable(io + "/err", true);
  const std::wstring application = Utf16FromUtf8(ReportPath());
  std::wstring line;
  AppendQuoted(line, application);
  // Windows hands a program one command line, not an array, so each word is quoted on its own for
  // the child to split again.
  for (const std::string& arg : args) {
    line += L' ';
    AppendQuoted(line, Utf16FromUtf8(arg));
  }
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = in;
  startup.hStdOutput = out;
  startup.hStdError = err;
  PROCESS_INFORMATION process{};
  const std::wstring directory = Utf16FromUtf8(workDir);
  SetEnvironmentVariableW(L"SOURCE_DATE_EPOCH", Utf16FromUtf8(kReportTestEpoch).c_str());
  // The child inherits the environment of this process: set for the run,
  // then put back.
  std::vector<EnvironmentSetting> settings{{"APPDATA", io}};
  // The caller's settings follow the APPDATA default, so an APPDATA among them is set later and
  // wins.
  settings.insert(settings.end(), environment.begin(), environment.end());
  std::vector<std::pair<std::wstring, std::optional<std::wstring>>> saved;
  for (const EnvironmentSetting& setting : settings) {
    const std::wstring name = Utf16FromUtf8(setting.name);
    wchar_t before[32768];
    const DWORD length = GetEnvironmentVariableW(name.c_str(), before, 32768);
    // A missing variable gives length 0 and is saved as none, which removes it again when the old
    // state is put back.
    saved.emplace_back(name, length > 0 && length < 32768 ? std::optional<std::wstring>(before)
                                                          : std::nullopt);
    SetEnvironmentVariableW(name.c_str(),
                            setting.value ? Utf16FromUtf8(*setting.value).c_str() : nullptr);
  }
  // CreateProcessW may write into the command line, hence line.data() and not a constant string.
  // TRUE passes on the inheritable handles, and the null environment gives the child that of this
  // process.
  const BOOL started = CreateProcessW(application.c_str(), line.data(), nullptr, nullptr, TRUE,
                                      CREATE_NO_WINDOW, nullptr, directory.c_str(), &startup,
                                      &process);
  // Goes backwards because a name can be saved twice: with APPDATA also set by the caller, the
  // second entry holds the temporary folder and the first the original value, which must be
  // restored last.
  for (auto it = saved.rbegin(); it != saved.rend(); ++it)
    SetEnvironmentVariableW(it->first.c_str(), it->second ? it->second->c_str() : nullptr);
  CloseHandle(in);
  CloseHandle(out);
  CloseHandle(err);
  // Thrown only after the environment is restored and the file handles are closed, so a failed
  // start leaves neither behind.
  if (!started) throw std::runtime_error("CreateProcess failed for " + ReportPath());
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD code = 0;
  GetExitCodeProcess(process.hProcess, &code);
  CloseHandle(process.hProcess);
  CloseHandle(process.hThread);
  ReportRun run;
  // Codes above the int range turn negative: 0xC0000005 becomes -1073741819.
  run.exitCode = static_cast<int>(code);
  run.out = ReadFileBytes(io + "/out");
  run.err = ReadFileBytes(io + "/err");
  return run;
}
