#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>

#include "platform/console_posix.h"
#include "platform/keys.h"

namespace {

// Signals whose default action ends the process and that come from outside
// (a user, a timer, a pipe); the handler puts the terminal back first.
// Faults (SIGSEGV and the like) stay with the runtime and the sanitizers.
constexpr int kEndingSignals[] = {SIGHUP,  SIGINT,  SIGQUIT,   SIGTERM,
                                  SIGUSR1, SIGUSR2, SIGALRM,   SIGVTALRM,
                                  SIGPROF, SIGXCPU, SIGXFSZ,   SIGPIPE,
                                  SIGPOLL};
// Signals that stop the process: the shell gets a sane terminal while it
// is stopped, and the wait takes single-key mode back when it goes on.
constexpr int kStopSignals[] = {SIGTSTP, SIGTTIN, SIGTTOU};
constexpr int kMaxSignals = NSIG;

termios g_savedTerminal;
termios g_singleKey;
struct sigaction g_previous[kMaxSignals];
bool g_installed[kMaxSignals];

bool InForeground() { return tcgetpgrp(STDIN_FILENO) == getpgrp(); }

void RestoreAndDie(int signalNumber) {
  int savedErrno = errno;
  tcsetattr(STDIN_FILENO, TCSANOW, &g_savedTerminal);
  struct sigaction defaultAction = {};
  defaultAction.sa_handler = SIG_DFL;
  sigaction(signalNumber, &defaultAction, nullptr);
  errno = savedErrno;
  // Blocked while the handler runs; delivered with the default action as
  // soon as it returns.
  raise(signalNumber);
}

// A process in the background must not set the terminal: it belongs to the
// shell then, and the call would stop the process anyway.
void HandOverAndStop(int signalNumber) {
  int savedErrno = errno;
  if (InForeground()) tcsetattr(STDIN_FILENO, TCSANOW, &g_savedTerminal);
  struct sigaction own;
  sigaction(signalNumber, nullptr, &own);
  struct sigaction defaultAction = {};
  defaultAction.sa_handler = SIG_DFL;
  sigaction(signalNumber, &defaultAction, nullptr);
  raise(signalNumber);
  sigset_t justThis;
  sigemptyset(&justThis);
  sigaddset(&justThis, signalNumber);
  sigprocmask(SIG_UNBLOCK, &justThis, nullptr);  // stops here
  sigaction(signalNumber, &own, nullptr);
  if (InForeground()) tcsetattr(STDIN_FILENO, TCSANOW, &g_singleKey);
  errno = savedErrno;
}

// Also after a stop the process could not see (SIGSTOP), and after a
// shell that put its own settings back when the process stopped.
void TakeBackOnContinue(int) {
  int savedErrno = errno;
  if (InForeground()) tcsetattr(STDIN_FILENO, TCSANOW, &g_singleKey);
  errno = savedErrno;
}

void Install(int signalNumber, void (*handler)(int)) {
  if (signalNumber <= 0 || signalNumber >= kMaxSignals) return;
  struct sigaction& previous = g_previous[signalNumber];
  if (sigaction(signalNumber, nullptr, &previous) != 0) return;
  // A signal the process was told to ignore (nohup) stays ignored, and
  // one with a handler of its own keeps it.
  if (previous.sa_handler != SIG_DFL) return;
  struct sigaction action = {};
  action.sa_handler = handler;
  sigfillset(&action.sa_mask);
  g_installed[signalNumber] = sigaction(signalNumber, &action, nullptr) == 0;
}

void InstallHandlers() {
  for (int signalNumber : kEndingSignals)
    Install(signalNumber, RestoreAndDie);
  for (int signalNumber = SIGRTMIN; signalNumber <= SIGRTMAX;
       ++signalNumber)
    Install(signalNumber, RestoreAndDie);
  for (int signalNumber : kStopSignals)
    Install(signalNumber, HandOverAndStop);
  Install(SIGCONT, TakeBackOnContinue);
}

void RemoveHandlers() {
  for (int signalNumber = 1; signalNumber < kMaxSignals; ++signalNumber) {
    if (!g_installed[signalNumber]) continue;
    sigaction(signalNumber, &g_previous[signalNumber], nullptr);
    g_installed[signalNumber] = false;
  }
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

const TerminalCharset& KeyCharset() {
  static const TerminalCharset charset = TerminalCharset::OfLocale();
  return charset;
}

// One key press gives all its bytes at once (an arrow key three, "ä" two on
// a UTF-8 terminal) and counts as one key.
int ReadKey() {
  unsigned char buffer[64];
  ssize_t got = ReadRetrying(buffer, sizeof buffer);
  if (got <= 0) return kNoKey;
  return KeyCharset().KeyFrom(std::string_view(
      reinterpret_cast<const char*>(buffer), static_cast<std::size_t>(got)));
}

int ReadKeyFromTerminal() {
  if (tcgetattr(STDIN_FILENO, &g_savedTerminal) != 0) return ReadOneByte();

  g_singleKey = g_savedTerminal;
  g_singleKey.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
  g_singleKey.c_cc[VMIN] = 1;
  g_singleKey.c_cc[VTIME] = 0;
  InstallHandlers();
  tcsetattr(STDIN_FILENO, TCSANOW, &g_singleKey);

  int key = ReadKey();

  tcsetattr(STDIN_FILENO, TCSANOW, &g_savedTerminal);
  RemoveHandlers();
  return key;
}

}  // namespace

int WaitForKey() {
  if (isatty(STDIN_FILENO)) return ReadKeyFromTerminal();
  return ReadOneByte();
}
