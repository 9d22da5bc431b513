#include <sys/wait.h>
#include <unistd.h>

#include <optional>
#include <string>

#include "child_process_posix.h"
#include "gtest/gtest.h"
#include "platform/keys.h"

namespace {

// Waits `count` times in a child and returns the keys, comma-separated.
std::string KeysInChild(const std::optional<std::string>& input, int count) {
  ChildRun run = RunInChild(
      [count] {
        std::string keys;
        for (int i = 0; i < count; ++i) {
          if (i > 0) keys += ',';
          keys += std::to_string(WaitForKey());
        }
        if (write(STDOUT_FILENO, keys.data(), keys.size()) < 0) _exit(2);
      },
      input);
  EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0);
  return run.output;
}

struct KeyCase {
  const char* name;
  std::optional<std::string> input;  // none: standard input closed
  int waits;
  const char* keys;
};

TEST(WaitForKeyTest, ReadsOneByteAWaitFromAPipeAndEndsAtEndOfInput) {
  const KeyCase cases[] = {
      {"two keys", std::string("jN"), 3, "106,78,-1"},
      {"an arrow key's bytes", std::string("\x1B[A"), 4, "27,91,65,-1"},
      {"upper half", std::string("\x84\xFF"), 3, "132,255,-1"},
      {"NUL", std::string(1, '\0'), 2, "0,-1"},
      {"empty input", std::string(), 2, "-1,-1"},
      {"no standard input", std::nullopt, 2, "-1,-1"},
  };
  for (const KeyCase& c : cases) {
    EXPECT_EQ(KeysInChild(c.input, c.waits), c.keys) << c.name;
  }
}

TEST(WaitForKeyTest, TakesASingleKeyFromATerminalWithoutEchoOrEnter) {
  // The child reports each key on its terminal, so every byte read from the
  // terminal's other side is either a report or an echo.
  PtyChild child = StartInPty([] {
    int first = WaitForKey();
    std::string report = "first=" + std::to_string(first) + ";";
    if (write(STDOUT_FILENO, report.data(), report.size()) < 0) return 2;
    int second = WaitForKey();
    report = "second=" + std::to_string(second) + ";";
    if (write(STDOUT_FILENO, report.data(), report.size()) < 0) return 2;
    return 0;
  });
  ASSERT_TRUE(AwaitSingleKeyMode(child));
  termios waiting = CurrentSettings(child);
  EXPECT_NE(waiting.c_lflag & ISIG, 0u) << "Ctrl-C must still interrupt";
  EXPECT_EQ(waiting.c_cc[VMIN], 1);
  SendToTerminal(child, "\x1B[A");  // one arrow key: three bytes at once
  ASSERT_TRUE(ReadUntil(child, "first=27;"));
  ASSERT_TRUE(AwaitSingleKeyMode(child));
  SendToTerminal(child, "x");
  int status = FinishChild(child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(child.output, "first=27;second=120;");
  EXPECT_TRUE(SameSettings(child.final, child.initial));
}

}  // namespace
