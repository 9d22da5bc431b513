/*
 * Does the file work through Win32 handles, carried as integers in a FileHandle, where -1 is
 * INVALID_HANDLE_VALUE. Open serves both reading and creating, which differ in access, sharing and
 * disposition. Reads and writes ask the injected failure first with Limit and report what moved
 * with Count, and CloseFile ends the binding.
 */
#include "platform/files.h"
#include "platform/injected_failure.h"

#include <windows.h>

#include <string>

#include "platform/text_win32.h"

namespace {

HANDLE AsHandle(FileHandle file) { return reinterpret_cast<HANDLE>(file.value); }

// To be called straight after the function that failed, as a later system call may overwrite the
// code.
int LastError() { return static_cast<int>(GetLastError()); }

// The file system matches names without regard to case, so the path is
// opened as it stands, only turned from code page 850 into UTF-16.
int Open(std::string_view path, DWORD access, DWORD share, DWORD disposition,
         FileHandle& file) {
  std::wstring wide = WideFrom850(path);
  HANDLE handle = CreateFileW(wide.c_str(), access, share, nullptr,
                              disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    int error = LastError();
    // An error must not come back as 0, or the caller would go on with a handle that was never
    // set.
    return error != 0 ? error : ERROR_OPEN_FAILED;
  }
  file.value = reinterpret_cast<std::intptr_t>(handle);
  return 0;
}

}  // namespace

// A directory cannot be opened this way: Windows refuses it itself with
// "access denied" (5).
int OpenForReading(std::string_view path, FileHandle& file) {
  FileHandle opened;
  // Sharing for writing lets a file be read while another program still has it open for writing.
  int error = Open(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                   OPEN_EXISTING, opened);
  if (error != 0) return error;
  // Only a successful open uses up an armed failure.
  InjectedReadFailure().Bind(opened);
  file = opened;
  return 0;
}

ReadResult ReadFromFile(FileHandle file, char* buffer, std::size_t size) {
  if (int injected = InjectedReadFailure().Limit(file, size)) return {0, injected};
  // ReadFile counts in 32 bits. A plain cast would turn a size of 0x100000000 into 0, which looks
  // like the end of the file; cut to 0x10000000 (256 MiB), it is just a short read.
  DWORD wanted = size > 0x10000000 ? 0x10000000 : static_cast<DWORD>(size);
  DWORD got = 0;
  if (!ReadFile(AsHandle(file), buffer, wanted, &got, nullptr)) {
    int error = LastError();
    // A pipe whose writer has gone has simply ended.
    if (error == ERROR_BROKEN_PIPE) return {0, 0};
    return {0, error};
  }
  InjectedReadFailure().Count(file, got);
  return {got, 0};
}

int CreateForWriting(std::string_view path, FileHandle& file) {
  // CREATE_ALWAYS empties an existing file. Until the handle is closed, others may open the file
  // for reading but not for writing.
  return Open(path, GENERIC_WRITE, FILE_SHARE_READ, CREATE_ALWAYS, file);
}

int WriteToFile(FileHandle file, const char* data, std::size_t size) {
  while (size > 0) {
    std::size_t piece = size > 0x10000000 ? 0x10000000 : size;
    if (int injected = InjectedWriteFailure().Limit(file, piece)) return injected;
    DWORD written = 0;
    if (!WriteFile(AsHandle(file), data, static_cast<DWORD>(piece), &written,
                   nullptr))
      return LastError();
    // A success that moved nothing would leave `size` unchanged and the loop would never end, so
    // it counts as an error.
    if (written == 0) return ERROR_WRITE_FAULT;
    InjectedWriteFailure().Count(file, written);
    data += written;
    size -= written;
  }
  return 0;
}

int CloseFile(FileHandle& file) {
  InjectedReadFailure().Unbind(file);
  InjectedWriteFailure().Unbind(file);
  // The handle is taken out before the value becomes -1. A second close finds -1 and returns
  // ERROR_INVALID_HANDLE without reaching CloseHandle.
  HANDLE handle = AsHandle(file);
  file.value = -1;
  if (handle == INVALID_HANDLE_VALUE) return ERROR_INVALID_HANDLE;
  return CloseHandle(handle) ? 0 : LastError();
}
