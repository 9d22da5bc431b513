#ifndef KOSTBUCH_TESTS_CHILD_PROCESS_POSIX_H_
#define KOSTBUCH_TESTS_CHILD_PROCESS_POSIX_H_

#include <sys/types.h>
#include <termios.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>

/// Forked children for tests that must change standard input or output, or
/// run under a pseudo-terminal, without disturbing the test process.

struct ChildRun {
  int status = -1;     // as waitpid reports it
  std::string output;  // everything the child wrote to standard output
};

/// Runs `body` in a forked child whose standard input holds `input` (then
/// end of input), or is closed when `input` is empty, and whose standard
/// output is collected. The child ends with _exit(0) after `body`.
ChildRun RunInChild(const std::function<void()>& body,
                    const std::optional<std::string>& input);

struct PtyChild {
  pid_t pid = -1;
  int master = -1;
  termios initial{};   // the terminal's settings before the child ran
  std::string output;  // what the child has written to the terminal so far
  int status = -1;     // the wait status, once the child has been reaped
  termios final{};     // the terminal's settings after the child's end
};

/// Starts a child whose controlling terminal, standard input, output and
/// error are a new pseudo-terminal; it ends with _exit(body()).
PtyChild StartInPty(const std::function<int()>& body);

/// For StartInPty's body: runs `job` as a shell runs a foreground job, in a
/// process group of its own that owns the terminal. When the job stops, the
/// terminal goes back to the shell, which writes "[stopped]" and reads a
/// line from it; "fg" gives the terminal back and continues the job. Returns
/// the job's exit code, or 128 plus the signal that ended it.
int RunAsForegroundJob(const std::function<int()>& job);

/// Reads the child's output until it holds `text`. False when the output
/// ends first (or nothing comes for a long while: a hung child).
bool ReadUntil(PtyChild& child, std::string_view text);

/// Waits until the terminal reads single keys (no ICANON, no ECHO); false
/// if that never happens while the child lives.
bool AwaitSingleKeyMode(PtyChild& child);

void SendToTerminal(PtyChild& child, std::string_view bytes);

/// The terminal's settings now (they outlive the child).
termios CurrentSettings(const PtyChild& child);

/// Waits for the child's end, collects the rest of its output, keeps the
/// terminal's settings in `final`, closes the terminal and returns the wait
/// status. A child that does not end is killed.
int FinishChild(PtyChild& child);

/// The settings a program may change: modes and the VMIN/VTIME pair.
bool SameSettings(const termios& a, const termios& b);

#endif  // KOSTBUCH_TESTS_CHILD_PROCESS_POSIX_H_
