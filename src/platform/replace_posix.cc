#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/paths.h"
#include "platform/replace_system.h"

namespace {

// Signals whose default action ends the process and that a handler may
// catch: from outside (a user, a timer, a pipe, a limit) and from the
// process itself (abort, a fault). The real-time signals join them.
constexpr int kEndingSignals[] = {
    SIGHUP,  SIGINT,  SIGQUIT, SIGTERM, SIGUSR1, SIGUSR2,   SIGALRM, SIGVTALRM,
    SIGPROF, SIGXCPU, SIGXFSZ, SIGPIPE, SIGPOLL, SIGSYS,    SIGTRAP, SIGABRT,
    SIGBUS,  SIGFPE,  SIGILL,  SIGSEGV,
#ifdef SIGPWR
    SIGPWR,
#endif
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
};
constexpr int kMaxSignals = NSIG;

bool IsEnding(int signalNumber) {
  for (int ending : kEndingSignals) {
    if (ending == signalNumber) return true;
  }
  return signalNumber >= SIGRTMIN && signalNumber <= SIGRTMAX;
}

// The paths a signal handler removes; only plain bytes, so the handler
// needs nothing but unlink(2).
struct Slot {
  volatile sig_atomic_t armed = 0;
  char path[PATH_MAX] = {};
};
constexpr int kSlotCount = 4;
Slot g_slots[kSlotCount];
int g_armedCount = 0;
struct sigaction g_previous[kMaxSignals];
bool g_installed[kMaxSignals] = {};

void RemoveAndEnd(int signalNumber) {
  const int savedErrno = errno;
  for (Slot& slot : g_slots) {
    if (slot.armed) unlink(slot.path);
  }
  errno = savedErrno;
  const struct sigaction& previous = g_previous[signalNumber];
  if (previous.sa_handler != SIG_DFL) {
    // A handler that was there first (the terminal's) ends the process.
    previous.sa_handler(signalNumber);
    return;
  }
  signal(signalNumber, SIG_DFL);
  // Blocked while the handler runs; delivered with the default action as
  // soon as it returns.
  raise(signalNumber);
}

void InstallHandlers() {
  for (int number = 1; number < kMaxSignals; ++number) {
    g_installed[number] = false;
    if (!IsEnding(number) || sigaction(number, nullptr, &g_previous[number]) != 0) continue;
    // A signal the process was told to ignore (nohup) stays ignored, and
    // a handler that needs the signal's details (a sanitizer's) is kept.
    if (g_previous[number].sa_handler == SIG_IGN || (g_previous[number].sa_flags & SA_SIGINFO))
      continue;
    struct sigaction action = {};
    action.sa_handler = RemoveAndEnd;
    sigfillset(&action.sa_mask);
    g_installed[number] = sigaction(number, &action, nullptr) == 0;
  }
}

void RestoreHandlers() {
  for (int number = 1; number < kMaxSignals; ++number) {
    if (g_installed[number]) sigaction(number, &g_previous[number], nullptr);
    g_installed[number] = false;
  }
}

int OpenRetrying(const std::string& path, int flags) {
  int fd;
  do {
    fd = open(path.c_str(), flags | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

int Opened(int fd, FileHandle& file) {
  if (fd < 0) return errno;
  file.value = fd;
  return 0;
}

int Descriptor(FileHandle file) { return static_cast<int>(file.value); }

// The end of a chain of symbolic links: the path itself when it is no link;
// a dangling link gives the path it points to, where a create would land.
// `visit` sees every path on the way and may stop the walk with true.
template <typename Visit>
int FollowLinks(std::string path, std::string& end, Visit&& visit) {
  for (int hops = 0; hops < 40; ++hops) {
    if (visit(path)) {
      end = path;
      return 0;
    }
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

// The descriptor that a name of one stands for, or -1: /dev/stdin,
// /dev/stdout, /dev/stderr, /dev/fd/N and /proc/self/fd/N.
int NamedDescriptor(const std::string& path) {
  if (path == "/dev/stdin") return STDIN_FILENO;
  if (path == "/dev/stdout") return STDOUT_FILENO;
  if (path == "/dev/stderr") return STDERR_FILENO;
  for (const std::string_view folder : {"/dev/fd/", "/proc/self/fd/"}) {
    if (!path.starts_with(folder) || path.size() == folder.size()) continue;
    int number = 0;
    for (std::size_t i = folder.size(); i < path.size(); ++i) {
      if (path[i] < '0' || path[i] > '9' || number > 100000) return -1;
      number = number * 10 + (path[i] - '0');
    }
    return number;
  }
  return -1;
}

}  // namespace

std::string SystemPathForCreate(std::string_view path) { return ResolveForCreate(path); }

std::string SystemPathExact(std::string_view path) { return std::string(path); }

bool OpenNamedDescriptor(const std::string& path, FileHandle& file, int& error) {
  int number = -1;
  std::string end;
  error = FollowLinks(path, end, [&number](const std::string& step) {
    number = NamedDescriptor(step);
    return number >= 0;
  });
  if (number < 0) return false;
  // A handle of its own, so that the commit closes only that: the
  // descriptor's file and offset are shared, O_APPEND included.
  const int fd = fcntl(number, F_DUPFD_CLOEXEC, 0);
  error = Opened(fd, file);
  return true;
}

TargetState LookAtTarget(const std::string& path) {
  TargetState state;
  if ((state.error = FollowLinks(path, state.end, [](const std::string&) { return false; })))
    return state;
  const std::size_t slash = state.end.rfind('/');
  state.folder = slash == std::string::npos ? std::string() : state.end.substr(0, slash + 1);
  state.name = state.end.substr(state.folder.size());
  struct stat info;
  state.exists = stat(state.end.c_str(), &info) == 0;
  if (!state.exists && errno != ENOENT) state.error = errno;
  state.regular = state.exists && S_ISREG(info.st_mode);
  return state;
}

int OpenTruncating(const std::string& path, FileHandle& file) {
  return Opened(OpenRetrying(path, O_WRONLY | O_CREAT | O_TRUNC), file);
}

int OpenUntouched(const std::string& path, FileHandle& file) {
  return Opened(OpenRetrying(path, O_WRONLY | O_NONBLOCK), file);
}

int OpenUnnamed(const std::string& folder, FileHandle& file) {
  // Naming it later goes through /proc, which must be there.
  if (access("/proc/self/fd", X_OK) != 0) return errno;
  return Opened(OpenRetrying(folder.empty() ? "." : folder, O_RDWR | O_TMPFILE), file);
}

int CreateNew(const std::string& path, FileHandle& file) {
  return Opened(OpenRetrying(path, O_RDWR | O_CREAT | O_EXCL), file);
}

bool IsExistsError(int error) { return error == EEXIST; }

bool IsAccessError(int error) { return error == EACCES || error == EPERM; }

int InvalidHandleError() { return EBADF; }

int NameUnnamed(FileHandle file, const std::string& path) {
  const std::string self = "/proc/self/fd/" + std::to_string(Descriptor(file));
  return linkat(AT_FDCWD, self.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0 ? 0
                                                                                        : errno;
}

void TakeOverOwnerAndMode(FileHandle file, const std::string& target) {
  struct stat info;
  if (stat(target.c_str(), &info) != 0) return;
  if (info.st_uid != geteuid() || info.st_gid != getegid())
    (void)!fchown(Descriptor(file), info.st_uid, info.st_gid);
  fchmod(Descriptor(file), info.st_mode & 07777);
}

// Returns without a guard when all slots are taken (the file is then only
// removed by Commit or Abandon).
void GuardTemporary(FileHandle, const std::string& path) {
  if (path.size() >= PATH_MAX) return;
  for (Slot& slot : g_slots) {
    if (slot.armed) continue;
    std::memcpy(slot.path, path.c_str(), path.size() + 1);
    if (g_armedCount++ == 0) InstallHandlers();
    slot.armed = 1;
    return;
  }
}

void GuardTemporaryName(const std::string& path) { GuardTemporary(FileHandle{}, path); }

int KeepTemporary(FileHandle) { return 0; }

void UnguardTemporary(const std::string& path) {
  for (Slot& slot : g_slots) {
    if (!slot.armed || path != slot.path) continue;
    slot.armed = 0;
    if (--g_armedCount == 0) RestoreHandlers();
    return;
  }
}

int SyncToDisk(FileHandle file) {
  while (fsync(Descriptor(file)) != 0) {
    if (errno == EINTR) continue;
    // File systems that cannot sync say so; their data is as safe as it gets.
    return errno == EINVAL || errno == EROFS ? 0 : errno;
  }
  return 0;
}

int RenameOver(const std::string& from, const std::string& to) {
  return rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

void RemoveFile(const std::string& path) { unlink(path.c_str()); }

// Not all file systems can; the content is safe either way.
void SyncFolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  const int fd = OpenRetrying(folder, O_RDONLY | O_DIRECTORY);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

std::string ScratchFolder() {
  const char* folder = getenv("TMPDIR");
  std::string path = folder != nullptr && folder[0] == '/' ? folder : "/tmp";
  if (!path.ends_with('/')) path += '/';
  return path;
}

void ForgetName(FileHandle, const std::string& path) { unlink(path.c_str()); }

int Rewind(FileHandle file) { return lseek(Descriptor(file), 0, SEEK_SET) == 0 ? 0 : errno; }

int RewindAndTruncate(FileHandle file) {
  if (ftruncate(Descriptor(file), 0) != 0) return errno;
  return Rewind(file);
}

std::uint64_t NameSeed() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return static_cast<std::uint64_t>(now.tv_nsec) ^ (static_cast<std::uint64_t>(getpid()) << 20) ^
         (static_cast<std::uint64_t>(now.tv_sec) << 40);
}
