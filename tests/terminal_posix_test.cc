// The built program under a pseudo-terminal, as a user at a terminal runs
// it: single keys without Enter, the terminal left as it was found.

#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "child_process_posix.h"
#include "gtest/gtest.h"
#include "program_runner.h"

namespace {

constexpr char kPrompt[] = "Weiter mit Taste...";

// The help text in a UTF-8 terminal; it ends in a key wait.
PtyChild StartHelpInTerminal() {
  const std::string program = KostbuchPath();
  return StartInPty([&program] {
    setenv("LANG", "C.UTF-8", 1);
    unsetenv("LC_ALL");
    unsetenv("LC_CTYPE");
    execl(program.c_str(), program.c_str(), "/?", static_cast<char*>(nullptr));
    return 127;
  });
}

TEST(TerminalTest, ReadsOneKeyWithoutEnterAndRestoresTheTerminal) {
  PtyChild child = StartHelpInTerminal();
  ASSERT_TRUE(ReadUntil(child, kPrompt)) << child.output;
  ASSERT_TRUE(AwaitSingleKeyMode(child));
  const std::size_t prompt_end = child.output.size();
  SendToTerminal(child, "x");  // no Enter
  int status = FinishChild(child);
  ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_TRUE(SameSettings(child.final, child.initial));
  EXPECT_EQ(child.output.find('x', prompt_end), std::string::npos)
      << "the key was echoed";
  // Code page 850 text arrives as UTF-8: 0x9A is U+00DC.
  const std::string help_line =
      "\xC3\x9C"
      "bergehe";
  EXPECT_NE(child.output.find(help_line), std::string::npos) << child.output;
  EXPECT_EQ(child.output.find('\x9A'), std::string::npos);
}

struct SignalCase {
  const char* name;
  const char* keys;  // typed at the terminal, or none
  int sent;          // sent with kill(2), or 0
  int ending;
};

TEST(TerminalTest, RestoresTheTerminalWhenASignalEndsTheKeyWait) {
  const SignalCase cases[] = {
      {"Ctrl-C", "\x03", 0, SIGINT},
      {"SIGTERM", nullptr, SIGTERM, SIGTERM},
      {"SIGHUP", nullptr, SIGHUP, SIGHUP},
  };
  for (const SignalCase& c : cases) {
    PtyChild child = StartHelpInTerminal();
    ASSERT_TRUE(ReadUntil(child, kPrompt)) << c.name << ": " << child.output;
    ASSERT_TRUE(AwaitSingleKeyMode(child)) << c.name;
    if (c.keys != nullptr) SendToTerminal(child, c.keys);
    if (c.sent != 0) kill(child.pid, c.sent);
    int status = FinishChild(child);
    ASSERT_TRUE(WIFSIGNALED(status)) << c.name << ": status " << status;
    EXPECT_EQ(WTERMSIG(status), c.ending) << c.name;
    EXPECT_TRUE(SameSettings(child.final, child.initial)) << c.name;
  }
}

}  // namespace
