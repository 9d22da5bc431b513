// The program runner on Windows: CreateProcess with pipes for standard input
// and output. Paths and arguments are code page 850 bytes, as the program
// holds them, and reach the system as UTF-16.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <windows.h>

#include <cwchar>
#include <filesystem>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "command_line_quote_win32.h"
#include "program_runner.h"

namespace {

std::wstring Wide(std::string_view text) {
  if (text.empty()) return {};
  int size = static_cast<int>(text.size());
  int length = MultiByteToWideChar(850, 0, text.data(), size, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(850, 0, text.data(), size, wide.data(), length);
  return wide;
}

std::string Narrow(std::wstring_view text) {
  if (text.empty()) return {};
  int size = static_cast<int>(text.size());
  int length = WideCharToMultiByte(850, 0, text.data(), size, nullptr, 0,
                                   "?", nullptr);
  std::string narrow(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(850, 0, text.data(), size, narrow.data(), length, "?",
                      nullptr);
  return narrow;
}

struct Handle {
  HANDLE value = nullptr;
  ~Handle() { Close(); }
  void Close() {
    if (value != nullptr && value != INVALID_HANDLE_VALUE) CloseHandle(value);
    value = nullptr;
  }
};

struct TempDirs {
  std::vector<std::wstring> dirs;
  ~TempDirs() {
    std::error_code ec;
    for (const auto& d : dirs) std::filesystem::remove_all(d, ec);
  }
};
TempDirs g_tempDirs;

// Captured output is read back through the C run-time; in its default text
// mode CR LF would come back as LF.
[[maybe_unused]] const int g_binaryMode = [] {
  _fmode = _O_BINARY;
  return 0;
}();

// A death test on Windows runs its test again in a new process, which is
// handed its parent's id; zero when this process is no such child.
DWORD DeathTestParent() {
  int count = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &count);
  if (argv == nullptr) return 0;
  const std::wstring flag = L"--gtest_internal_run_death_test=";
  DWORD parent = 0;
  for (int i = 1; i < count; ++i) {
    std::wstring arg = argv[i];
    if (arg.compare(0, flag.size(), flag) != 0) continue;
    // file|line|index|parent process|handles...
    std::size_t start = flag.size();
    for (int field = 0; field < 3 && start != std::wstring::npos; ++field) {
      start = arg.find(L'|', start);
      if (start != std::wstring::npos) ++start;
    }
    if (start != std::wstring::npos)
      parent = static_cast<DWORD>(std::wcstoul(arg.c_str() + start, nullptr, 10));
  }
  LocalFree(argv);
  return parent;
}

// So that the child finds the directories its parent made, they are named
// after the parent process, the test and their order within the test.
std::wstring TempDirName() {
  static std::map<std::string, unsigned> madeInTest;
  std::string test = "-";
  if (const testing::TestInfo* info =
          testing::UnitTest::GetInstance()->current_test_info())
    test = std::string(info->test_suite_name()) + "." + info->name();
  unsigned order = ++madeInTest[test];
  DWORD parent = DeathTestParent();
  DWORD owner = parent != 0 ? parent : GetCurrentProcessId();
  wchar_t hash[16];
  swprintf(hash, 16, L"%06x",
           static_cast<unsigned>(std::hash<std::string>{}(test) & 0xFFFFFF));
  return L"kostbuch-" + std::to_wstring(owner) + L"-" + hash + L"-" +
         std::to_wstring(order);
}

}  // namespace

ProgramResult RunProgram(const std::vector<std::string>& args,
                         std::string_view keys, const std::string& workDir) {
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  Handle inRead, inWrite, outRead, outWrite;
  if (!CreatePipe(&inRead.value, &inWrite.value, &inherit, 0) ||
      !CreatePipe(&outRead.value, &outWrite.value, &inherit, 0))
    throw std::runtime_error("CreatePipe failed");
  // Only the child's ends are inherited, or the pipes would never close.
  SetHandleInformation(inWrite.value, HANDLE_FLAG_INHERIT, 0);
  SetHandleInformation(outRead.value, HANDLE_FLAG_INHERIT, 0);

  std::wstring application = Wide(args.at(0));
  std::wstring commandLine;
  for (const std::string& arg : args) {
    if (!commandLine.empty()) commandLine += L' ';
    AppendQuoted(commandLine, Wide(arg));
  }
  std::wstring directory = Wide(workDir);

  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = inRead.value;
  startup.hStdOutput = outWrite.value;
  startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  PROCESS_INFORMATION process{};
  // The program's own name is passed as it stands, so a copy without ".exe"
  // runs too; no console of its own, as a user's would be a real one.
  if (!CreateProcessW(application.c_str(), commandLine.data(), nullptr,
                      nullptr, TRUE, CREATE_NO_WINDOW, nullptr,
                      directory.empty() ? nullptr : directory.c_str(),
                      &startup, &process))
    throw std::runtime_error("CreateProcess failed for " + args.at(0) +
                             ": error " + std::to_string(GetLastError()));
  Handle processHandle{process.hProcess};
  CloseHandle(process.hThread);
  inRead.Close();
  outWrite.Close();

  // The keys go in from a thread of their own, so that neither side blocks.
  HANDLE keysPipe = inWrite.value;
  std::string keyBytes(keys);
  std::thread feeder([keysPipe, &keyBytes] {
    std::size_t fed = 0;
    while (fed < keyBytes.size()) {
      DWORD written = 0;
      DWORD size = static_cast<DWORD>(keyBytes.size() - fed);
      if (!WriteFile(keysPipe, keyBytes.data() + fed, size, &written,
                     nullptr))
        break;
      fed += written;
    }
    CloseHandle(keysPipe);
  });
  inWrite.value = nullptr;  // the feeder closes it

  ProgramResult result;
  char buffer[65536];
  for (;;) {
    DWORD got = 0;
    if (!ReadFile(outRead.value, buffer, sizeof buffer, &got, nullptr) ||
        got == 0) {
      if (GetLastError() == ERROR_MORE_DATA) continue;
      break;
    }
    result.output.append(buffer, got);
  }
  WaitForSingleObject(processHandle.value, INFINITE);
  feeder.join();
  DWORD code = 0;
  GetExitCodeProcess(processHandle.value, &code);
  result.exitCode = static_cast<int>(code);
  return result;
}

// Windows keeps the whole exit code.
int ShellExitCode(int code) { return code; }

int SystemErrorCode(SystemError error) {
  switch (error) {
    case SystemError::kMissingFile:
      return ERROR_FILE_NOT_FOUND;
    case SystemError::kMissingDirectory:
      return ERROR_PATH_NOT_FOUND;
    case SystemError::kDirectory:
      return ERROR_ACCESS_DENIED;
    case SystemError::kWildcardName:
      return ERROR_INVALID_NAME;
  }
  return -1;
}

std::string SystemPathForm(const std::string& path) {
  std::string system = path;
  for (char& c : system) {
    if (c == '/') c = '\\';
  }
  return system;
}

std::string KostbuchPath() {
  return Narrow(std::filesystem::absolute(KOSTBUCH_EXE).wstring());
}

std::string MakeTempDir() {
  wchar_t temp[MAX_PATH + 1];
  DWORD length = GetTempPathW(MAX_PATH + 1, temp);
  if (length == 0 || length > MAX_PATH)
    throw std::runtime_error("GetTempPath failed");
  // The long form, as the system reports the path of a program started in it.
  std::wstring base(temp, length);
  wchar_t longForm[MAX_PATH + 1];
  DWORD longLength = GetLongPathNameW(base.c_str(), longForm, MAX_PATH + 1);
  if (longLength > 0 && longLength <= MAX_PATH)
    base.assign(longForm, longLength);
  std::wstring dir = base + TempDirName();
  if (DeathTestParent() != 0) {
    // The parent made it and removes it; the child only uses it.
    CreateDirectoryW(dir.c_str(), nullptr);
    return Narrow(dir);
  }
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);  // left by an earlier run
  if (!CreateDirectoryW(dir.c_str(), nullptr))
    throw std::runtime_error("cannot create a temporary directory");
  g_tempDirs.dirs.push_back(dir);
  return Narrow(dir);
}

void WriteFileBytes(const std::string& path, std::string_view bytes) {
  HANDLE file = CreateFileW(Wide(path).c_str(), GENERIC_WRITE, 0, nullptr,
                            CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE)
    throw std::runtime_error("cannot write " + path);
  DWORD written = 0;
  bool ok = bytes.empty() ||
            (WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()),
                       &written, nullptr) &&
             written == bytes.size());
  CloseHandle(file);
  if (!ok) throw std::runtime_error("cannot write " + path);
}

std::string ReadFileBytes(const std::string& path) {
  HANDLE file = CreateFileW(Wide(path).c_str(), GENERIC_READ,
                            FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return {};
  std::string bytes;
  char buffer[65536];
  DWORD got = 0;
  while (ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0)
    bytes.append(buffer, got);
  CloseHandle(file);
  return bytes;
}

bool FileExistsOnDisk(const std::string& path) {
  return GetFileAttributesW(Wide(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

void AppendQuoted(std::wstring& line, const std::wstring& arg) {
  if (!arg.empty() && arg.find_first_of(L" \t\n\v\"") == std::wstring::npos) {
    line += arg;
    return;
  }
  line += L'"';
  std::size_t backslashes = 0;
  for (wchar_t c : arg) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    if (c == L'"') backslashes = backslashes * 2 + 1;
    line.append(backslashes, L'\\');
    backslashes = 0;
    line += c;
  }
  line.append(backslashes * 2, L'\\');
  line += L'"';
}
