#ifndef KOSTBUCH_PLATFORM_REPLACE_SYSTEM_H_
#define KOSTBUCH_PLATFORM_REPLACE_SYSTEM_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/files.h"

/// The system calls behind replace.cc, one twin per system; replace.cc
/// decides what is done with them. Paths are the system's own form (UTF-8
/// on Windows); error codes are the system's, 0 is success.

/// The path that the system takes: a path as files.h takes it, resolved
/// for a create, or a path taken exactly as given (UTF-8).
std::string SystemPathForCreate(std::string_view path);
std::string SystemPathExact(std::string_view path);

/// What a path names: the end of its chain of symbolic links (`end`, where
/// a create would land, split into `folder`, with its separator or empty,
/// and `name`), whether that exists, and whether it is a regular file.
/// `error` is set when looking failed for a reason other than a missing
/// file.
struct TargetState {
  std::string end;
  std::string folder;
  std::string name;
  bool exists = false;
  bool regular = false;
  int error = 0;
};
TargetState LookAtTarget(const std::string& path);

/// True when `path` names a descriptor the process has open (/dev/stdout,
/// /dev/fd/1, /proc/self/fd/1); `file` is then a handle of its own on it,
/// or `error` says why there is none.
bool OpenNamedDescriptor(const std::string& path, FileHandle& file, int& error);

/// Creates or empties the file, for writing.
int OpenTruncating(const std::string& path, FileHandle& file);

/// Opens an existing file for writing without changing it: whether it may
/// be written at all.
int OpenUntouched(const std::string& path, FileHandle& file);

/// A file without a name in `folder` (empty: the current one), for reading
/// and writing and for NameUnnamed to give a name later; fails where the
/// system or the file system has none.
int OpenUnnamed(const std::string& folder, FileHandle& file);

/// Creates a new file that must not exist yet, for reading and writing.
int CreateNew(const std::string& path, FileHandle& file);
bool IsExistsError(int error);
bool IsAccessError(int error);
int InvalidHandleError();

/// Gives a file of OpenUnnamed the name `path`, which must not exist yet.
int NameUnnamed(FileHandle file, const std::string& path);

/// Gives the new file the owner and mode of the file it replaces.
void TakeOverOwnerAndMode(FileHandle file, const std::string& target);

/// A file that the system deletes however the process ends (a signal, a
/// kill where the system can), until KeepTemporary or RemoveTemporary.
void GuardTemporary(FileHandle file, const std::string& path);
/// Called before the file is closed when it is to stay.
int KeepTemporary(FileHandle file);
/// Called once the file has its final name or is gone.
void UnguardTemporary(const std::string& path);
/// A guard by the name alone, for a closed file that another opens by its
/// name; only where the system guards by names (POSIX), none elsewhere.
/// UnguardTemporary ends it.
void GuardTemporaryName(const std::string& path);

/// Writes the file's content to the disk; file systems that cannot say so
/// count as success.
int SyncToDisk(FileHandle file);

/// Renames `from` over `to`; `to` keeps the attributes the system keeps
/// with a name.
int RenameOver(const std::string& from, const std::string& to);
void RemoveFile(const std::string& path);

/// Makes the new entry of the folder that holds `path` last as well.
void SyncFolderOf(const std::string& path);

/// The system's folder for temporary files, with its separator.
std::string ScratchFolder();

/// Takes the name of a file of CreateNew away while it stays open: the
/// file goes when it is closed.
void ForgetName(FileHandle file, const std::string& path);

/// Puts the file's position at its start; RewindAndTruncate also cuts the
/// file to nothing.
int Rewind(FileHandle file);
int RewindAndTruncate(FileHandle file);

/// A number that differs between processes and calls, for names.
std::uint64_t NameSeed();

#endif  // KOSTBUCH_PLATFORM_REPLACE_SYSTEM_H_
