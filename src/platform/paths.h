#ifndef KOSTBUCH_PLATFORM_PATHS_H_
#define KOSTBUCH_PLATFORM_PATHS_H_

#include <string>
#include <string_view>

/// Paths as the program holds them: "/" and "\" both separate components,
/// and names match regardless of ASCII letter case (on Windows the file
/// system does that itself; elsewhere the path is resolved here).

/// The path by which the program was started: argv0 when it names a
/// directory, else the real path of the running executable.
std::string ProgramPath(const char* argv0);

/// Directory search: true when at least one entry of any kind matches the
/// path; "*" and "?" in the last component are wildcards. Never reports an
/// error: any failure is false.
bool PathExists(std::string_view path);

/// The file system path of an existing entry: each component is the entry
/// of exactly that name, else the first (in byte order) equal to it
/// ignoring ASCII case; components without a match stay as written. A
/// name that exists as written is taken without listing its folder, and a
/// folder's listing is kept while its modification and change times stay.
std::string ResolveExisting(std::string_view path);

/// The file system path at which a file is to be created: the directory as
/// ResolveExisting finds it, the name as written unless an entry matching
/// it regardless of case exists, which is then reused.
std::string ResolveForCreate(std::string_view path);

#endif  // KOSTBUCH_PLATFORM_PATHS_H_
