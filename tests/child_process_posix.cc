/*
 * Forks children and talks to them through a pipe or a pseudo-terminal. RunInChild does it all in
 * one call. A terminal child goes from StartInPty through ReadUntil, AwaitSingleKeyMode and
 * SendToTerminal to FinishChild, with PtyChild carrying its output, pid and descriptor between
 * them. Output is drained before the child is waited for, because a child blocked on a full pipe
 * or terminal would never exit.
 */
#include "child_process_posix.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utmp.h>

#include <cerrno>
#include <chrono>
#include <stdexcept>
#include <thread>

namespace {

// Only a hung child ever comes near this; no test depends on timing.
constexpr int kSafetyMillis = 20000;

// Repeats after short writes and interruptions; on another error it returns quietly and the rest
// is dropped.
void WriteAllTo(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

// Ignored signals and the signal mask survive a fork, so the child would otherwise inherit
// whatever the test process had set.
void ResetSignals() {
  for (int sig : {SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGPIPE})
    signal(sig, SIG_DFL);
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
}

enum class Reading { kMore, kEnded, kSilent };

// One wait and at most one read. An interrupted call counts as kMore with nothing appended, so the
// caller's loop simply tries again with a fresh wait.
Reading ReadSome(int fd, std::string& out, int waitMillis) {
  pollfd p{fd, POLLIN, 0};
  int ready = poll(&p, 1, waitMillis);
  if (ready < 0 && errno == EINTR) return Reading::kMore;
  if (ready == 0) return Reading::kSilent;
  if (ready < 0) return Reading::kEnded;
  char buffer[4096];
  ssize_t n = read(fd, buffer, sizeof buffer);
  if (n < 0 && errno == EINTR) return Reading::kMore;
  if (n <= 0) return Reading::kEnded;  // EIO: the terminal's last user left
  out.append(buffer, static_cast<std::size_t>(n));
  return Reading::kMore;
}

}  // namespace

ChildRun RunInChild(const std::function<void()>& body,
                    const std::optional<std::string>& input) {
  int outPipe[2];
  if (pipe(outPipe) != 0) throw std::runtime_error("pipe failed");
  pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    ResetSignals();
    close(outPipe[0]);
    if (input) {
      int inPipe[2];
      if (pipe(inPipe) != 0) _exit(120);
      // Nobody reads this pipe until `body` runs, so the input must fit into the pipe's buffer or
      // the write blocks.
      WriteAllTo(inPipe[1], *input);
      close(inPipe[1]);
      dup2(inPipe[0], STDIN_FILENO);
      close(inPipe[0]);
    } else {
      close(STDIN_FILENO);
    }
    dup2(outPipe[1], STDOUT_FILENO);
    close(outPipe[1]);
    body();
    // _exit skips the exit handlers and stdio flushing inherited from the test process; `body`
    // must flush its own stdio output.
    _exit(0);
  }
  // While the parent held this end open, the read loop would never see end of file.
  close(outPipe[1]);
  ChildRun run;
  Reading reading;
  do {
    reading = ReadSome(outPipe[0], run.output, kSafetyMillis);
  } while (reading == Reading::kMore);
  close(outPipe[0]);
  if (reading == Reading::kSilent) kill(pid, SIGKILL);
  while (waitpid(pid, &run.status, 0) < 0 && errno == EINTR) {
  }
  return run;
}

PtyChild StartInPty(const std::function<int()>& body) {
  PtyChild child;
  int slave = -1;
  if (openpty(&child.master, &slave, nullptr, nullptr, nullptr) != 0)
    throw std::runtime_error("openpty failed");
  // Taken before the fork, so the child cannot have changed anything yet.
  tcgetattr(slave, &child.initial);
  child.pid = fork();
  if (child.pid < 0) throw std::runtime_error("fork failed");
  if (child.pid == 0) {
    close(child.master);
    if (login_tty(slave) != 0) _exit(121);
    ResetSignals();
    _exit(body());
  }
  // With the parent's copy gone, the child's end leaves the terminal without users and reading
  // from the master ends.
  close(slave);
  return child;
}

int RunAsForegroundJob(const std::function<int()>& job) {
  // Like a shell: the terminal may be handed over from the background.
  signal(SIGTTOU, SIG_IGN);
  pid_t pid = fork();
  if (pid < 0) return 122;
  if (pid == 0) {
    // Parent and child both set the group, so it exists whichever runs first: the child needs it
    // for the next line, the parent for kill(-pid).
    setpgid(0, 0);
    tcsetpgrp(STDIN_FILENO, getpgrp());
    // Only after the handover: until then the new group is in the background, where tcsetpgrp
    // would stop it by SIGTTOU.
    signal(SIGTTOU, SIG_DFL);
    _exit(job());
  }
  setpgid(pid, pid);
  for (;;) {
    int status = 0;
    if (waitpid(pid, &status, WUNTRACED) < 0) {
      if (errno == EINTR) continue;
      return 123;
    }
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    // For example, SIGINT (2) gives 130.
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    // The shell takes the terminal back first, as a read from a background group would stop it by
    // SIGTTIN.
    tcsetpgrp(STDIN_FILENO, getpgrp());
    WriteAllTo(STDOUT_FILENO, "[stopped]");
    std::string line;
    while (line != "fg") {
      line.clear();
      char c;
      for (;;) {
        if (read(STDIN_FILENO, &c, 1) != 1) return 124;
        if (c == '\n') break;
        line += c;
      }
    }
    // Terminal first, then SIGCONT to the whole group; a job resumed in the background could be
    // stopped again at its next read.
    tcsetpgrp(STDIN_FILENO, pid);
    kill(-pid, SIGCONT);
  }
}

// Searches all output so far, so text split over two reads is found and text that came earlier
// succeeds at once.
bool ReadUntil(PtyChild& child, std::string_view text) {
  while (child.output.find(text) == std::string::npos) {
    if (ReadSome(child.master, child.output, kSafetyMillis) != Reading::kMore)
      return false;
  }
  return true;
}

bool AwaitSingleKeyMode(PtyChild& child) {
  auto giveUp = std::chrono::steady_clock::now() +
                 std::chrono::milliseconds(kSafetyMillis);
  while (std::chrono::steady_clock::now() < giveUp) {
    termios now = CurrentSettings(child);
    // Both flags must be off; ICANON cleared with ECHO still set keeps waiting.
    if ((now.c_lflag & (ICANON | ECHO)) == 0) return true;
    if (waitpid(child.pid, &child.status, WNOHANG) == child.pid) {
      // The child is reaped here, so FinishChild must neither signal nor wait for this pid again.
      child.pid = -1;
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return false;
}

void SendToTerminal(PtyChild& child, std::string_view bytes) {
  WriteAllTo(child.master, bytes);
}

termios CurrentSettings(const PtyChild& child) {
  termios now{};
  tcgetattr(child.master, &now);
  return now;
}

int FinishChild(PtyChild& child) {
  Reading reading;
  do {
    reading = ReadSome(child.master, child.output, kSafetyMillis);
  } while (reading == Reading::kMore);
  if (child.pid > 0) {
    if (reading == Reading::kSilent) kill(child.pid, SIGKILL);
    while (waitpid(child.pid, &child.status, 0) < 0 && errno == EINTR) {
    }
    child.pid = -1;
  }
  if (child.master >= 0) {
    // Must precede the close, since the settings are read through the master.
    child.final = CurrentSettings(child);
    close(child.master);
    child.master = -1;
  }
  return child.status;
}

// Line speeds and the other control characters are not compared.
bool SameSettings(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag &&
         a.c_cflag == b.c_cflag && a.c_lflag == b.c_lflag &&
         a.c_cc[VMIN] == b.c_cc[VMIN] && a.c_cc[VTIME] == b.c_cc[VTIME] &&
         a.c_cc[VINTR] == b.c_cc[VINTR];
}
