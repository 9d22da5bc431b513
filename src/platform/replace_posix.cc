#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/injected_failure.h"
#include "platform/paths.h"
#include "platform/replace.h"

namespace {

// Signals that end the process while a temporary file exists; the handler
// removes the file and lets the signal take its default course.
constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP};
constexpr int kSignalCount = sizeof kEndingSignals / sizeof kEndingSignals[0];

// The paths a signal handler removes; only plain bytes, so the handler
// needs nothing but unlink(2).
struct Slot {
  volatile sig_atomic_t armed = 0;
  char path[PATH_MAX] = {};
};
constexpr int kSlotCount = 4;
Slot g_slots[kSlotCount];
int g_armed_count = 0;
struct sigaction g_previous[kSignalCount];
bool g_installed[kSignalCount] = {};

void RemoveAndDie(int signalNumber) {
  const int savedErrno = errno;
  for (Slot& slot : g_slots) {
    if (slot.armed) unlink(slot.path);
  }
  signal(signalNumber, SIG_DFL);
  errno = savedErrno;
  // Blocked while the handler runs; delivered with the default action as
  // soon as it returns.
  raise(signalNumber);
}

void InstallHandlers() {
  for (int i = 0; i < kSignalCount; ++i) {
    g_installed[i] = false;
    if (sigaction(kEndingSignals[i], nullptr, &g_previous[i]) != 0) continue;
    // A signal the process was told to ignore (nohup) stays ignored.
    if (g_previous[i].sa_handler == SIG_IGN) continue;
    struct sigaction action = {};
    action.sa_handler = RemoveAndDie;
    sigemptyset(&action.sa_mask);
    for (int other : kEndingSignals) sigaddset(&action.sa_mask, other);
    g_installed[i] = sigaction(kEndingSignals[i], &action, nullptr) == 0;
  }
}

void RestoreHandlers() {
  for (int i = 0; i < kSignalCount; ++i) {
    if (g_installed[i]) sigaction(kEndingSignals[i], &g_previous[i], nullptr);
    g_installed[i] = false;
  }
}

// Returns the slot that guards `path`, or -1 when none is free (the file is
// then only removed by Commit or Abandon).
int Arm(const std::string& path) {
  if (path.size() >= PATH_MAX) return -1;
  for (int i = 0; i < kSlotCount; ++i) {
    if (g_slots[i].armed) continue;
    std::memcpy(g_slots[i].path, path.c_str(), path.size() + 1);
    if (g_armed_count++ == 0) InstallHandlers();
    g_slots[i].armed = 1;
    return i;
  }
  return -1;
}

void Disarm(const std::string& path) {
  for (Slot& slot : g_slots) {
    if (!slot.armed || path != slot.path) continue;
    slot.armed = 0;
    if (--g_armed_count == 0) RestoreHandlers();
    return;
  }
}

int OpenRetrying(const std::string& path, int flags) {
  int fd;
  do {
    fd = open(path.c_str(), flags | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

// The end of a chain of symbolic links: the path itself when it is no link;
// a dangling link gives the path it points to, where a create would land.
int FollowLinks(std::string path, std::string& end) {
  for (int hops = 0; hops < 40; ++hops) {
    struct stat info;
    if (lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
      end = path;
      return 0;
    }
    std::string link(PATH_MAX, '\0');
    const ssize_t length = readlink(path.c_str(), link.data(), link.size());
    if (length < 0) return errno;
    link.resize(static_cast<std::size_t>(length));
    const std::size_t slash = path.rfind('/');
    if (!link.starts_with('/') && slash != std::string::npos)
      link = path.substr(0, slash + 1) + link;
    path = link;
  }
  return ELOOP;
}

std::string RandomSuffix() {
  static unsigned counter = 0;
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  unsigned long long value = static_cast<unsigned long long>(now.tv_nsec) ^
                             (static_cast<unsigned long long>(getpid()) << 20) ^
                             (++counter * 0x9E3779B97F4A7C15ull);
  constexpr char kDigits[] =
      "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  std::string suffix;
  for (int i = 0; i < 6; ++i) {
    suffix += kDigits[value % 62];
    value /= 62;
  }
  return suffix;
}

int OpenDirectly(const std::string& path, Replacement& replacement) {
  const int fd = OpenRetrying(path, O_WRONLY | O_CREAT | O_TRUNC);
  if (fd < 0) return errno;
  replacement.file.value = fd;
  replacement.target = path;
  replacement.temporary.clear();
  replacement.active = true;
  InjectedWriteFailure().Bind(replacement.file);
  return 0;
}

// Makes the new file's directory entry last as well; not all file systems
// can, and the content is safe either way.
void SyncDirectory(const std::string& target) {
  const std::size_t slash = target.rfind('/');
  const std::string directory =
      slash == std::string::npos ? "." : target.substr(0, slash + 1);
  const int fd = OpenRetrying(directory, O_RDONLY | O_DIRECTORY);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

}  // namespace

namespace {

// Begins the replacement of the file system path `resolved`.
int BeginResolved(const std::string& resolved, Replacement& replacement) {
  replacement = Replacement();
  std::string target;
  if (int error = FollowLinks(resolved, target)) return error;
  const std::size_t slash = target.rfind('/');
  const std::string name =
      slash == std::string::npos ? target : target.substr(slash + 1);
  if (name.empty() || name == "." || name == "..") {
    return OpenDirectly(resolved, replacement);
  }

  struct stat info;
  const bool exists = stat(target.c_str(), &info) == 0;
  // Anything but a missing or regular file is left to the plain create:
  // devices and pipes are written as they are, and every other failure
  // gives the plain create's code.
  if (!exists && errno != ENOENT) return OpenDirectly(resolved, replacement);
  if (exists && !S_ISREG(info.st_mode)) return OpenDirectly(resolved, replacement);
  if (exists) {
    // A file that may not be written must not be replaced either.
    const int probe = OpenRetrying(target, O_WRONLY | O_NONBLOCK);
    if (probe < 0) return errno;
    close(probe);
  }

  const std::string stem = target.substr(0, target.size() - name.size()) +
                           "." + name.substr(0, 16) + ".";
  std::string temporary;
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    temporary = stem + RandomSuffix();
    fd = OpenRetrying(temporary, O_WRONLY | O_CREAT | O_EXCL);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) {
    const int error = errno;
    // A writable file in a folder that takes no new file is written in
    // place: safety must not cost the user the statement.
    if (exists && (error == EACCES || error == EPERM))
      return OpenDirectly(target, replacement);
    return error;
  }
  if (exists) {
    if (info.st_uid != geteuid() || info.st_gid != getegid())
      (void)!fchown(fd, info.st_uid, info.st_gid);
    fchmod(fd, info.st_mode & 07777);
  }
  replacement.file.value = fd;
  replacement.target = target;
  replacement.temporary = temporary;
  replacement.active = true;
  Arm(temporary);
  InjectedWriteFailure().Bind(replacement.file);
  return 0;
}

}  // namespace

int BeginReplacement(std::string_view path, Replacement& replacement) {
  return BeginResolved(ResolveForCreate(path), replacement);
}

int BeginExactReplacement(std::string_view path, Replacement& replacement) {
  return BeginResolved(std::string(path), replacement);
}

int CommitReplacement(Replacement& replacement) {
  if (!replacement.active) return EBADF;
  replacement.active = false;
  if (replacement.temporary.empty()) return CloseFile(replacement.file);
  int error = 0;
  while (fsync(static_cast<int>(replacement.file.value)) != 0) {
    if (errno == EINTR) continue;
    // File systems that cannot sync say so; their data is as safe as it gets.
    if (errno != EINVAL && errno != EROFS) error = errno;
    break;
  }
  const int closeError = CloseFile(replacement.file);
  if (error == 0) error = closeError;
  if (error == 0 &&
      rename(replacement.temporary.c_str(), replacement.target.c_str()) != 0)
    error = errno;
  if (error != 0) {
    unlink(replacement.temporary.c_str());
  } else {
    SyncDirectory(replacement.target);
  }
  Disarm(replacement.temporary);
  replacement.temporary.clear();
  return error;
}

void AbandonReplacement(Replacement& replacement) {
  if (!replacement.active) return;
  replacement.active = false;
  CloseFile(replacement.file);
  if (replacement.temporary.empty()) return;
  unlink(replacement.temporary.c_str());
  Disarm(replacement.temporary);
  replacement.temporary.clear();
}
