#ifndef KOSTBUCH_PLATFORM_REPLACE_H_
#define KOSTBUCH_PLATFORM_REPLACE_H_

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/files.h"

/// Replacing a file so that it is never seen half written: the new content
/// goes to a temporary file beside the target (beside the file a symbolic
/// link points to), and CommitReplacement flushes it to the disk and renames
/// it over the target, which keeps the mode of the file it replaces. Until
/// then the target stays as it was: AbandonReplacement, a failed commit, and
/// SIGINT, SIGTERM or SIGHUP (then ending the process with the default
/// action) remove the temporary file. A target that exists and is not a
/// regular file (a device, a pipe, a directory) is opened and written
/// directly, as a plain create would. Paths as files.h takes them; error
/// codes are the system's own, 0 is success.

struct Replacement {
  FileHandle file;        // write the new content here with WriteToFile
  std::string target;     // the file system path that gets the content
  std::string temporary;  // empty while idle or when written directly
  bool active = false;    // between a successful Begin and Commit/Abandon
};

/// Opens the new content's file. Fails with the code that creating the
/// target itself would give: a missing folder, no right to write the folder
/// or a read-only target. A target that may be written in a folder that
/// takes no new file is written directly.
int BeginReplacement(std::string_view path, Replacement& replacement);

/// The same for a path taken exactly as given (UTF-8; no letter case
/// resolved), as the report program takes its paths.
int BeginExactReplacement(std::string_view path, Replacement& replacement);

/// Flushes, closes and renames the temporary file over the target (closes a
/// directly written file). On failure the temporary file is removed and the
/// target left as it was.
int CommitReplacement(Replacement& replacement);

/// Closes and removes the temporary file; the target stays as it was. Does
/// nothing on a replacement that is not active.
void AbandonReplacement(Replacement& replacement);

/// Test seam: writes to the next replacement's file fail with `error` once
/// `afterBytes` bytes of it have been written.
void InjectWriteFailureForTesting(std::size_t afterBytes, int error);

#endif  // KOSTBUCH_PLATFORM_REPLACE_H_
