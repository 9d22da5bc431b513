#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>

#include "platform/keys.h"

namespace {

// Signals that can end the process while the terminal is in single-key
// mode; each handler puts the terminal back before the process dies.
constexpr int kEndingSignals[] = {SIGINT, SIGQUIT, SIGTERM, SIGHUP};
constexpr int kSignalCount = sizeof kEndingSignals / sizeof kEndingSignals[0];

termios g_saved_terminal;

void RestoreAndDie(int signal_number) {
  int saved_errno = errno;
  tcsetattr(STDIN_FILENO, TCSANOW, &g_saved_terminal);
  signal(signal_number, SIG_DFL);
  errno = saved_errno;
  // Blocked while the handler runs; delivered with the default action as
  // soon as it returns.
  raise(signal_number);
}

// Returns what read(2) gave: the byte count, 0 at end of input, -1 on error.
ssize_t ReadRetrying(unsigned char* buffer, std::size_t size) {
  for (;;) {
    ssize_t got = read(STDIN_FILENO, buffer, size);
    if (got >= 0 || errno != EINTR) return got;
  }
}

int ReadOneByte() {
  unsigned char byte = 0;
  return ReadRetrying(&byte, 1) == 1 ? byte : kNoKey;
}

int ReadKeyFromTerminal() {
  if (tcgetattr(STDIN_FILENO, &g_saved_terminal) != 0) return ReadOneByte();

  struct sigaction previous[kSignalCount];
  bool installed[kSignalCount] = {};
  for (int i = 0; i < kSignalCount; ++i) {
    if (sigaction(kEndingSignals[i], nullptr, &previous[i]) != 0) continue;
    // A signal the process was told to ignore (nohup) stays ignored.
    if (previous[i].sa_handler == SIG_IGN) continue;
    struct sigaction action = {};
    action.sa_handler = RestoreAndDie;
    sigemptyset(&action.sa_mask);
    for (int other : kEndingSignals) sigaddset(&action.sa_mask, other);
    installed[i] = sigaction(kEndingSignals[i], &action, nullptr) == 0;
  }

  termios single_key = g_saved_terminal;
  single_key.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
  single_key.c_cc[VMIN] = 1;
  single_key.c_cc[VTIME] = 0;
  tcsetattr(STDIN_FILENO, TCSANOW, &single_key);

  // A key such as an arrow sends several bytes at once; they count as one.
  unsigned char buffer[64];
  ssize_t got = ReadRetrying(buffer, sizeof buffer);

  tcsetattr(STDIN_FILENO, TCSANOW, &g_saved_terminal);
  for (int i = 0; i < kSignalCount; ++i) {
    if (installed[i]) sigaction(kEndingSignals[i], &previous[i], nullptr);
  }
  return got > 0 ? buffer[0] : kNoKey;
}

}  // namespace

int WaitForKey() {
  if (isatty(STDIN_FILENO)) return ReadKeyFromTerminal();
  return ReadOneByte();
}
