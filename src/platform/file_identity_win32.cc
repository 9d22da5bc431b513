/*
 * Reduces a path or an open handle to an Identity and compares two of these. Paths are turned into
 * UTF-16 from code page 850 or UTF-8 and opened for a moment, while standard input is asked
 * through the handle it already has. What cannot be opened or is no regular disk file gives an
 * Identity that equals nothing.
 */
#include <windows.h>

#include <string>

#include "platform/file_identity.h"
#include "platform/text_win32.h"

namespace {

struct Identity {
  bool regular = false;
  DWORD volume = 0;
  DWORD indexHigh = 0;
  DWORD indexLow = 0;
};

Identity IdentityOfHandle(HANDLE handle) {
  Identity identity;
  BY_HANDLE_FILE_INFORMATION info;
  if (GetFileType(handle) == FILE_TYPE_DISK &&
      GetFileInformationByHandle(handle, &info) &&
      (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
    identity = {true, info.dwVolumeSerialNumber, info.nFileIndexHigh,
                info.nFileIndexLow};
  }
  return identity;
}

// Opened for no access at all, so that no sharing mode is in the way; the
// open follows symbolic links itself.
Identity IdentityOf(const std::wstring& path) {
  // FILE_FLAG_BACKUP_SEMANTICS lets directories open as well; IdentityOfHandle then turns them
  // down by their attribute.
  HANDLE handle = CreateFileW(
      path.c_str(), 0,
      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return Identity();
  const Identity identity = IdentityOfHandle(handle);
  CloseHandle(handle);
  return identity;
}

// Two failed lookups have the same zeros in their fields, so without the tests of regular two
// missing files would count as one.
bool SameFile(const Identity& first, const Identity& second) {
  return first.regular && second.regular && first.volume == second.volume &&
         first.indexHigh == second.indexHigh &&
         first.indexLow == second.indexLow;
}

}  // namespace

bool SameRegularFile(std::string_view a, std::string_view b) {
  return SameFile(IdentityOf(WideFrom850(a)), IdentityOf(WideFrom850(b)));
}

bool SameExactFile(std::string_view a, std::string_view b) {
  return SameFile(IdentityOf(Utf16FromUtf8(a)), IdentityOf(Utf16FromUtf8(b)));
}

bool IsStandardInputFile(std::string_view path) {
  HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  // Null means that the process has no standard input. The handle is not closed here, since it was
  // not opened here.
  if (input == nullptr || input == INVALID_HANDLE_VALUE) return false;
  return SameFile(IdentityOfHandle(input), IdentityOf(Utf16FromUtf8(path)));
}
