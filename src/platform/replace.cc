#include "platform/replace.h"

#include <cstdint>
#include <string>

#include "platform/injected_failure.h"
#include "platform/replace_system.h"

namespace {

// Names of temporary files: "." and the first bytes of the target's name
// (a character never cut), then six letters or digits. Case-blind file
// systems see the same names.
constexpr std::size_t kNameBytes = 16;
constexpr int kSuffixLength = 6;
constexpr int kTries = 100;

bool g_refuseUnnamed = false;

int OpenUnnamedUnlessRefused(const std::string& folder, FileHandle& file) {
  return g_refuseUnnamed ? InvalidHandleError() : OpenUnnamed(folder, file);
}

std::string Stem(const std::string& folder, const std::string& name) {
  std::size_t length = name.size() < kNameBytes ? name.size() : kNameBytes;
  while (length > 0 && length < name.size() &&
         (static_cast<unsigned char>(name[length]) & 0xC0) == 0x80)
    --length;
  return folder + "." + name.substr(0, length) + ".";
}

std::string RandomSuffix() {
  static std::uint64_t counter = 0;
  std::uint64_t value = NameSeed() ^ (++counter * 0x9E3779B97F4A7C15ull);
  constexpr char kDigits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  std::string suffix;
  for (int i = 0; i < kSuffixLength; ++i) {
    suffix += kDigits[value % 36];
    value /= 36;
  }
  return suffix;
}

// Tries fresh names after `stem` until `create(name)` does not find the
// name taken; the name used is left in `name`.
template <typename Create>
int TryNames(const std::string& stem, std::string& name, Create&& create) {
  int error = 0;
  for (int attempt = 0; attempt < kTries; ++attempt) {
    name = stem + RandomSuffix();
    error = create(name);
    if (!IsExistsError(error)) return error;
  }
  return error;
}

int Start(Replacement& replacement, Replacement::Way way, const std::string& target) {
  replacement.way = way;
  replacement.target = target;
  replacement.active = true;
  InjectedWriteFailure().Bind(replacement.file);
  return 0;
}

int OpenDirectly(const std::string& path, Replacement& replacement) {
  if (const int error = OpenTruncating(path, replacement.file)) return error;
  return Start(replacement, Replacement::Way::kDirect, path);
}

// The content waits in a scratch file until the commit copies it over the
// target; the target is held open meanwhile, untouched.
int OpenInPlace(const TargetState& state, FileHandle original, Replacement& replacement) {
  const std::string folder = ScratchFolder();
  int error = folder.empty() ? InvalidHandleError() : OpenUnnamedUnlessRefused(folder, replacement.file);
  if (error != 0 && !folder.empty()) {
    std::string name;
    error = TryNames(Stem(folder, state.name), name,
                     [&](const std::string& path) { return CreateNew(path, replacement.file); });
    if (error == 0) ForgetName(replacement.file, name);
  }
  if (error != 0) {
    // Without a scratch file the target can only be written as it goes.
    CloseFile(original);
    return OpenDirectly(state.end, replacement);
  }
  replacement.original = original;
  return Start(replacement, Replacement::Way::kInPlace, state.end);
}

int BeginResolved(const std::string& path, Replacement& replacement) {
  replacement = Replacement();
  int error = 0;
  if (OpenNamedDescriptor(path, replacement.file, error)) {
    if (error != 0) return error;
    return Start(replacement, Replacement::Way::kDirect, path);
  }
  const TargetState state = LookAtTarget(path);
  // Anything but a missing or regular file is left to the plain create:
  // devices and pipes are written as they are, and a path that cannot be
  // looked at fails as the create fails.
  if (state.error != 0 || state.name.empty() || state.name == "." || state.name == ".." ||
      (state.exists && !state.regular))
    return OpenDirectly(path, replacement);

  FileHandle original;
  // A file that may not be written must not be replaced either.
  if (state.exists && (error = OpenUntouched(state.end, original)) != 0) return error;

  error = OpenUnnamedUnlessRefused(state.folder, replacement.file);
  if (error != 0) {
    error = TryNames(Stem(state.folder, state.name), replacement.temporary,
                     [&](const std::string& name) { return CreateNew(name, replacement.file); });
    if (error != 0) replacement.temporary.clear();
  }
  if (error != 0) {
    // A writable file in a folder that takes no new file: safety must not
    // cost the user the report.
    if (state.exists && IsAccessError(error)) return OpenInPlace(state, original, replacement);
    if (state.exists) CloseFile(original);
    return error;
  }
  if (state.exists) {
    CloseFile(original);
    TakeOverOwnerAndMode(replacement.file, state.end);
  }
  if (!replacement.temporary.empty()) GuardTemporary(replacement.file, replacement.temporary);
  return Start(replacement, Replacement::Way::kBeside, state.end);
}

// Gives a file without a name its temporary name beside the target, so
// that a rename can put it in place.
int NameBeside(Replacement& replacement) {
  const TargetState state = LookAtTarget(replacement.target);
  const int error =
      TryNames(Stem(state.folder, state.name), replacement.temporary,
               [&](const std::string& name) { return NameUnnamed(replacement.file, name); });
  if (error != 0) {
    replacement.temporary.clear();
    return error;
  }
  GuardTemporary(replacement.file, replacement.temporary);
  return 0;
}

int CommitBeside(Replacement& replacement) {
  int error = SyncToDisk(replacement.file);
  if (error == 0 && replacement.temporary.empty()) error = NameBeside(replacement);
  if (error == 0 && !replacement.temporary.empty()) error = KeepTemporary(replacement.file);
  const int closeError = CloseFile(replacement.file);
  if (error == 0) error = closeError;
  if (error == 0) error = RenameOver(replacement.temporary, replacement.target);
  if (!replacement.temporary.empty()) {
    if (error != 0) {
      RemoveFile(replacement.temporary);
    } else {
      SyncFolderOf(replacement.target);
    }
    UnguardTemporary(replacement.temporary);
    replacement.temporary.clear();
  }
  return error;
}

// Copies `from` (from its start) into `to`, which is emptied first.
int CopyOver(FileHandle from, FileHandle to) {
  if (const int error = Rewind(from)) return error;
  if (const int error = RewindAndTruncate(to)) return error;
  char buffer[64 * 1024];
  for (;;) {
    const ReadResult read = ReadFromFile(from, buffer, sizeof buffer);
    if (read.error != 0) return read.error;
    if (read.bytes == 0) return 0;
    if (const int error = WriteToFile(to, buffer, read.bytes)) return error;
  }
}

int CommitInPlace(Replacement& replacement) {
  int error = CopyOver(replacement.file, replacement.original);
  if (error == 0) error = SyncToDisk(replacement.original);
  CloseFile(replacement.file);
  const int closeError = CloseFile(replacement.original);
  return error != 0 ? error : closeError;
}

}  // namespace

void RefuseUnnamedFilesForTesting(bool refuse) { g_refuseUnnamed = refuse; }

int BeginReplacement(std::string_view path, Replacement& replacement) {
  return BeginResolved(SystemPathForCreate(path), replacement);
}

int BeginExactReplacement(std::string_view path, Replacement& replacement) {
  return BeginResolved(SystemPathExact(path), replacement);
}

int CommitReplacement(Replacement& replacement) {
  if (!replacement.active) return InvalidHandleError();
  replacement.active = false;
  switch (replacement.way) {
    case Replacement::Way::kDirect:
      return CloseFile(replacement.file);
    case Replacement::Way::kBeside:
      return CommitBeside(replacement);
    case Replacement::Way::kInPlace:
      return CommitInPlace(replacement);
  }
  return 0;
}

void AbandonReplacement(Replacement& replacement) {
  if (!replacement.active) return;
  replacement.active = false;
  CloseFile(replacement.file);
  if (replacement.way == Replacement::Way::kInPlace) CloseFile(replacement.original);
  if (replacement.temporary.empty()) return;
  RemoveFile(replacement.temporary);
  UnguardTemporary(replacement.temporary);
  replacement.temporary.clear();
}
