#include <windows.h>

#include <string>

#include "platform/replace_system.h"
#include "platform/text_win32.h"

// Windows has no file without a name (O_TMPFILE): the new file is named
// from the start. A file marked for deletion on close goes however the
// process ends, a kill included, unless the commit takes that back.

namespace {

int LastError() {
  const int error = static_cast<int>(GetLastError());
  return error != 0 ? error : ERROR_OPEN_FAILED;
}

HANDLE AsHandle(FileHandle file) { return reinterpret_cast<HANDLE>(file.value); }

int Opened(HANDLE handle, FileHandle& file) {
  if (handle == INVALID_HANDLE_VALUE) return LastError();
  file.value = reinterpret_cast<std::intptr_t>(handle);
  return 0;
}

std::wstring Wide(const std::string& path) { return Utf16FromUtf8(path); }

bool DeleteOnClose(FileHandle file, bool remove) {
  FILE_DISPOSITION_INFO disposition{};
  disposition.DeleteFile = remove ? TRUE : FALSE;
  return SetFileInformationByHandle(AsHandle(file), FileDispositionInfo, &disposition,
                                    sizeof disposition) != 0;
}

}  // namespace

// The paths are kept in UTF-8, so that a name the file system reports (a
// link's end) comes back unchanged.
std::string SystemPathForCreate(std::string_view path) {
  return Utf8FromUtf16(WideFrom850(path));
}

std::string SystemPathExact(std::string_view path) { return std::string(path); }

// Windows names no descriptor by a path: CON and CONOUT$ are devices,
// written directly as any device.
bool OpenNamedDescriptor(const std::string&, FileHandle&, int&) { return false; }

TargetState LookAtTarget(const std::string& path) {
  TargetState state;
  state.end = path;
  HANDLE handle = CreateFileW(Wide(path).c_str(), 0,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle != INVALID_HANDLE_VALUE) {
    state.exists = true;
    BY_HANDLE_FILE_INFORMATION info;
    state.regular = GetFileType(handle) == FILE_TYPE_DISK &&
                    GetFileInformationByHandle(handle, &info) &&
                    (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
    wchar_t buffer[MAX_PATH * 4];
    const DWORD length = GetFinalPathNameByHandleW(handle, buffer, MAX_PATH * 4,
                                                   FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    if (length > 0 && length < MAX_PATH * 4)
      state.end = Utf8FromUtf16(std::wstring_view(buffer, length));
    CloseHandle(handle);
  }
  const std::size_t separator = state.end.find_last_of("\\/:");
  state.folder = separator == std::string::npos ? std::string() : state.end.substr(0, separator + 1);
  state.name = state.end.substr(state.folder.size());
  return state;
}

int OpenTruncating(const std::string& path, FileHandle& file) {
  return Opened(CreateFileW(Wide(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                            CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr),
                file);
}

// Read-only files and files another program holds are refused here.
int OpenUntouched(const std::string& path, FileHandle& file) {
  return Opened(CreateFileW(Wide(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr),
                file);
}

int OpenUnnamed(const std::string&, FileHandle&) { return ERROR_NOT_SUPPORTED; }

int CreateNew(const std::string& path, FileHandle& file) {
  return Opened(CreateFileW(Wide(path).c_str(), GENERIC_READ | GENERIC_WRITE | DELETE,
                            FILE_SHARE_READ, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr),
                file);
}

bool IsExistsError(int error) {
  return error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS;
}

bool IsAccessError(int error) { return error == ERROR_ACCESS_DENIED; }

int InvalidHandleError() { return ERROR_INVALID_HANDLE; }

int NameUnnamed(FileHandle, const std::string&) { return ERROR_NOT_SUPPORTED; }

// The replaced file's attributes are taken over by RenameOver, which sees
// the target last.
void TakeOverOwnerAndMode(FileHandle, const std::string&) {}

void GuardTemporary(FileHandle file, const std::string&) { DeleteOnClose(file, true); }

int KeepTemporary(FileHandle file) { return DeleteOnClose(file, false) ? 0 : LastError(); }

void UnguardTemporary(const std::string&) {}

// A guard is a handle held open with delete-on-close; a name alone has none.
void GuardTemporaryName(const std::string&) {}

int SyncToDisk(FileHandle file) { return FlushFileBuffers(AsHandle(file)) ? 0 : LastError(); }

int RenameOver(const std::string& from, const std::string& to) {
  const std::wstring source = Wide(from);
  const std::wstring target = Wide(to);
  // The replaced file's attributes stay with its name (read-only ones never
  // get this far).
  const DWORD attributes = GetFileAttributesW(target.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES) {
    SetFileAttributesW(source.c_str(),
                       attributes & (FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_HIDDEN |
                                     FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED));
  }
  return MoveFileExW(source.c_str(), target.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)
             ? 0
             : LastError();
}

void RemoveFile(const std::string& path) { DeleteFileW(Wide(path).c_str()); }

// MOVEFILE_WRITE_THROUGH has made the new name last already.
void SyncFolderOf(const std::string&) {}

std::string ScratchFolder() {
  wchar_t buffer[MAX_PATH + 1];
  const DWORD length = GetTempPathW(MAX_PATH + 1, buffer);
  if (length == 0 || length > MAX_PATH) return {};
  return Utf8FromUtf16(std::wstring_view(buffer, length));
}

void ForgetName(FileHandle file, const std::string&) { DeleteOnClose(file, true); }

int Rewind(FileHandle file) {
  const LARGE_INTEGER start{};
  return SetFilePointerEx(AsHandle(file), start, nullptr, FILE_BEGIN) ? 0 : LastError();
}

int RewindAndTruncate(FileHandle file) {
  if (const int error = Rewind(file)) return error;
  return SetEndOfFile(AsHandle(file)) ? 0 : LastError();
}

std::uint64_t NameSeed() {
  LARGE_INTEGER counter{};
  QueryPerformanceCounter(&counter);
  return static_cast<std::uint64_t>(counter.QuadPart) ^
         (static_cast<std::uint64_t>(GetCurrentProcessId()) << 20) ^ GetTickCount64();
}
