#include <windows.h>

#include <string>

#include "platform/injected_failure.h"
#include "platform/replace.h"
#include "platform/text_win32.h"

namespace {

// The paths in a Replacement are kept in UTF-8, so that a name the file
// system reports (a link's end) comes back unchanged.
std::string Utf8(const std::wstring& wide) {
  if (wide.empty()) return {};
  const int size = static_cast<int>(wide.size());
  const int length =
      WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
  std::string text(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, text.data(), length, nullptr,
                      nullptr);
  return text;
}

std::wstring WideFromUtf8(const std::string& text) {
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), size, wide.data(), length);
  return wide;
}

int LastError() {
  const int error = static_cast<int>(GetLastError());
  return error != 0 ? error : ERROR_OPEN_FAILED;
}

HANDLE AsHandle(FileHandle file) { return reinterpret_cast<HANDLE>(file.value); }

// The temporary file goes when its handle is closed, however the process
// ends (Ctrl-C, Ctrl-Break, a kill), unless Commit takes that back first.
bool DeleteOnClose(HANDLE handle, bool remove) {
  FILE_DISPOSITION_INFO disposition{};
  disposition.DeleteFile = remove ? TRUE : FALSE;
  return SetFileInformationByHandle(handle, FileDispositionInfo, &disposition,
                                    sizeof disposition) != 0;
}

std::wstring RandomSuffix() {
  static unsigned counter = 0;
  unsigned long long value = GetTickCount64() ^
                             (static_cast<unsigned long long>(GetCurrentProcessId()) << 20) ^
                             (++counter * 0x9E3779B97F4A7C15ull);
  constexpr wchar_t kDigits[] = L"0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  std::wstring suffix;
  for (int i = 0; i < 6; ++i) {
    suffix += kDigits[value % 36];
    value /= 36;
  }
  return suffix;
}

// As the plain create always did: the file created or emptied in place.
int OpenDirectly(const std::wstring& path, Replacement& replacement) {
  HANDLE handle = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                              CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return LastError();
  replacement.file.value = reinterpret_cast<std::intptr_t>(handle);
  replacement.target = Utf8(path);
  replacement.temporary.clear();
  replacement.active = true;
  InjectedWriteFailure().Bind(replacement.file);
  return 0;
}

struct Existing {
  bool exists = false;
  bool regular = false;
  std::wstring finalPath;  // where a symbolic link ends
};

Existing LookAt(const std::wstring& path) {
  Existing existing;
  HANDLE handle = CreateFileW(path.c_str(), 0,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return existing;
  existing.exists = true;
  BY_HANDLE_FILE_INFORMATION info;
  existing.regular = GetFileType(handle) == FILE_TYPE_DISK &&
                     GetFileInformationByHandle(handle, &info) &&
                     (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
  wchar_t buffer[MAX_PATH * 4];
  const DWORD length = GetFinalPathNameByHandleW(handle, buffer, MAX_PATH * 4,
                                                 FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
  existing.finalPath = length > 0 && length < MAX_PATH * 4
                           ? std::wstring(buffer, length)
                           : path;
  CloseHandle(handle);
  return existing;
}

}  // namespace

namespace {

// Begins the replacement of the file system path `wide`.
int BeginWide(const std::wstring& wide, Replacement& replacement) {
  replacement = Replacement();
  const std::size_t separator = wide.find_last_of(L"\\/:");
  const std::wstring givenName =
      separator == std::wstring::npos ? wide : wide.substr(separator + 1);
  if (givenName.empty() || givenName == L"." || givenName == L"..")
    return OpenDirectly(wide, replacement);

  const Existing existing = LookAt(wide);
  // Devices (NUL, CON), directories and the like keep the plain create.
  if (existing.exists && !existing.regular) return OpenDirectly(wide, replacement);
  const std::wstring target = existing.exists ? existing.finalPath : wide;
  if (existing.exists) {
    // A file that may not be written (read-only, held by another program)
    // must not be replaced either.
    HANDLE probe = CreateFileW(target.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                               OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (probe == INVALID_HANDLE_VALUE) return LastError();
    CloseHandle(probe);
  }

  const std::size_t slash = target.find_last_of(L"\\/:");
  const std::wstring directory =
      slash == std::wstring::npos ? std::wstring() : target.substr(0, slash + 1);
  const std::wstring name =
      slash == std::wstring::npos ? target : target.substr(slash + 1);
  std::wstring temporary;
  HANDLE handle = INVALID_HANDLE_VALUE;
  int error = 0;
  for (int attempt = 0; attempt < 100 && handle == INVALID_HANDLE_VALUE; ++attempt) {
    temporary = directory + L"." + name.substr(0, 16) + L"." + RandomSuffix();
    handle = CreateFileW(temporary.c_str(), GENERIC_WRITE | DELETE, FILE_SHARE_READ,
                         nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
      error = LastError();
      if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) break;
    }
  }
  if (handle == INVALID_HANDLE_VALUE) {
    // A writable file in a folder that takes no new file is written in
    // place: safety must not cost the user the statement.
    if (existing.exists && error == ERROR_ACCESS_DENIED)
      return OpenDirectly(target, replacement);
    return error;
  }
  DeleteOnClose(handle, true);
  replacement.file.value = reinterpret_cast<std::intptr_t>(handle);
  replacement.target = Utf8(target);
  replacement.temporary = Utf8(temporary);
  replacement.active = true;
  InjectedWriteFailure().Bind(replacement.file);
  return 0;
}

}  // namespace

int BeginReplacement(std::string_view path, Replacement& replacement) {
  return BeginWide(WideFrom850(path), replacement);
}

int BeginExactReplacement(std::string_view path, Replacement& replacement) {
  return BeginWide(Utf16FromUtf8(path), replacement);
}

int CommitReplacement(Replacement& replacement) {
  if (!replacement.active) return ERROR_INVALID_HANDLE;
  replacement.active = false;
  if (replacement.temporary.empty()) return CloseFile(replacement.file);
  const std::wstring temporary = WideFromUtf8(replacement.temporary);
  const std::wstring target = WideFromUtf8(replacement.target);
  HANDLE handle = AsHandle(replacement.file);
  int error = 0;
  if (!FlushFileBuffers(handle)) error = LastError();
  if (error == 0 && !DeleteOnClose(handle, false)) error = LastError();
  const int closeError = CloseFile(replacement.file);
  if (error == 0) error = closeError;
  // The replaced file's attributes stay with its name (read-only ones never
  // get this far).
  const DWORD attributes = GetFileAttributesW(target.c_str());
  if (error == 0 && attributes != INVALID_FILE_ATTRIBUTES) {
    SetFileAttributesW(temporary.c_str(),
                       attributes & (FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_HIDDEN |
                                     FILE_ATTRIBUTE_SYSTEM |
                                     FILE_ATTRIBUTE_NOT_CONTENT_INDEXED));
  }
  if (error == 0 &&
      !MoveFileExW(temporary.c_str(), target.c_str(),
                   MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    error = LastError();
  if (error != 0) DeleteFileW(temporary.c_str());
  replacement.temporary.clear();
  return error;
}

void AbandonReplacement(Replacement& replacement) {
  if (!replacement.active) return;
  replacement.active = false;
  CloseFile(replacement.file);
  // Gone with the close already, unless the disposition was refused.
  if (!replacement.temporary.empty())
    DeleteFileW(WideFromUtf8(replacement.temporary).c_str());
  replacement.temporary.clear();
}
