#ifndef KOSTBUCH_PLATFORM_REPLACE_H_
#define KOSTBUCH_PLATFORM_REPLACE_H_

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/files.h"

/// Replacing a file so that it is never seen half written: the new content
/// goes to a file beside the target (beside the file a symbolic link points
/// to), without a name where the system offers that (Linux O_TMPFILE), else
/// under a temporary name. CommitReplacement flushes it to the disk and
/// puts it in the target's place, keeping the mode of the file it replaces.
/// Until then the target stays as it was: AbandonReplacement, a failed
/// commit and any signal that ends the process remove the temporary file
/// (a file without a name goes even with SIGKILL). A target in a folder
/// that takes no new file is written in place, but only by the commit:
/// the content waits in the system's temporary folder until then. A
/// target that exists and is not a regular file (a device, a pipe, a
/// directory) is opened and written directly, as a plain create would,
/// and a name of a descriptor the process has open (/dev/stdout,
/// /dev/fd/N, /proc/self/fd/N) is written to that descriptor, wherever it
/// leads. Paths as files.h takes them; error codes are the system's own,
/// 0 is success.

struct Replacement {
  enum class Way {
    kDirect,   // the target itself
    kBeside,   // a new file beside the target, renamed over it
    kInPlace,  // a scratch file copied into the target by the commit
  };
  FileHandle file;        // write the new content here with WriteToFile
  std::string target;     // the file system path that gets the content
  std::string temporary;  // the name of the new file while it has one
  Way way = Way::kDirect;
  FileHandle original;    // kInPlace: the target, opened and untouched
  bool active = false;    // between a successful Begin and Commit/Abandon
};

/// Opens the new content's file. Fails with the code that creating the
/// target itself would give: a missing folder, no right to write the folder
/// or a read-only target.
int BeginReplacement(std::string_view path, Replacement& replacement);

/// The same for a path taken exactly as given (UTF-8; no letter case
/// resolved), as the report program takes its paths.
int BeginExactReplacement(std::string_view path, Replacement& replacement);

/// Flushes, closes and puts the new file in the target's place (closes a
/// directly written file). On failure the new file is removed and the
/// target left as it was, except that a failure while an in-place target
/// is written leaves it incomplete.
int CommitReplacement(Replacement& replacement);

/// Closes and removes the temporary file; the target stays as it was. Does
/// nothing on a replacement that is not active.
void AbandonReplacement(Replacement& replacement);

/// Test seam: replacements name their new file from the start, as where
/// the system has no file without a name.
void RefuseUnnamedFilesForTesting(bool refuse);

/// Test seam: writes to the next replacement's file fail with `error` once
/// `afterBytes` bytes of it have been written.
void InjectWriteFailureForTesting(std::size_t afterBytes, int error);

#endif  // KOSTBUCH_PLATFORM_REPLACE_H_
