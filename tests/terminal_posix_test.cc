// The built program under a pseudo-terminal, as a user at a terminal runs
// it: single keys without Enter, the terminal left as it was found.

#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "child_process_posix.h"
#include "gtest/gtest.h"
#include "program_runner.h"

namespace {

constexpr char kPrompt[] = "Weiter mit Taste...";

// The program with `arguments` in a terminal whose locale is `lang`; as a
// shell's foreground job when `asJob`.
PtyChild StartInTerminal(const std::vector<std::string>& arguments,
                         const char* lang = "C.UTF-8", bool asJob = false) {
  const std::string program = KostbuchPath();
  std::vector<std::string> words = {program};
  words.insert(words.end(), arguments.begin(), arguments.end());
  return StartInPty([&words, lang, asJob] {
    setenv("LANG", lang, 1);
    unsetenv("LC_ALL");
    unsetenv("LC_CTYPE");
    auto run = [&words] {
      std::vector<char*> argv;
      for (const std::string& word : words)
        argv.push_back(const_cast<char*>(word.c_str()));
      argv.push_back(nullptr);
      execv(argv[0], argv.data());
      return 127;
    };
    return asJob ? RunAsForegroundJob(run) : run();
  });
}

// The help text in a UTF-8 terminal; it ends in a key wait.
PtyChild StartHelpInTerminal() { return StartInTerminal({"/?"}); }

TEST(TerminalTest, ReadsOneKeyWithoutEnterAndRestoresTheTerminal) {
  PtyChild child = StartHelpInTerminal();
  ASSERT_TRUE(ReadUntil(child, kPrompt)) << child.output;
  ASSERT_TRUE(AwaitSingleKeyMode(child));
  const std::size_t promptEnd = child.output.size();
  SendToTerminal(child, "x");  // no Enter
  int status = FinishChild(child);
  ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_TRUE(SameSettings(child.final, child.initial));
  EXPECT_EQ(child.output.find('x', promptEnd), std::string::npos)
      << "the key was echoed";
  // Code page 850 text arrives as UTF-8: 0x9A is U+00DC.
  const std::string helpLine =
      "\xC3\x9C"
      "bergehe";
  EXPECT_NE(child.output.find(helpLine), std::string::npos) << child.output;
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
      {"SIGUSR1", nullptr, SIGUSR1, SIGUSR1},
      {"SIGUSR2", nullptr, SIGUSR2, SIGUSR2},
      {"SIGALRM", nullptr, SIGALRM, SIGALRM},
      {"SIGVTALRM", nullptr, SIGVTALRM, SIGVTALRM},
      {"a real-time signal", nullptr, SIGRTMIN + 1, SIGRTMIN + 1},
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

TEST(TerminalTest, StopAndContinueDuringAKeyWait) {
  PtyChild child = StartInTerminal({"/?"}, "C.UTF-8", true);
  ASSERT_TRUE(ReadUntil(child, kPrompt)) << child.output;
  ASSERT_TRUE(AwaitSingleKeyMode(child));
  SendToTerminal(child, "\x1A");  // Ctrl-Z
  ASSERT_TRUE(ReadUntil(child, "[stopped]")) << child.output;
  EXPECT_TRUE(SameSettings(CurrentSettings(child), child.initial))
      << "the shell got the terminal in single-key mode";
  SendToTerminal(child, "fg\n");
  ASSERT_TRUE(ReadUntil(child, "[stopped]fg\r\n")) << child.output;
  ASSERT_TRUE(AwaitSingleKeyMode(child)) << "single keys again after fg";
  const std::size_t resumed = child.output.size();
  SendToTerminal(child, "x");  // no Enter
  int status = FinishChild(child);
  ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
  EXPECT_EQ(WEXITSTATUS(status), 1) << child.output;
  EXPECT_EQ(child.output.find('x', resumed), std::string::npos)
      << "the key was echoed";
  EXPECT_TRUE(SameSettings(child.final, child.initial));
}

struct AnswerCase {
  const char* lang;
  const char* key;   // the bytes of one key press
  const char* echo;  // what the question shows for it
  char answer;       // 'J', 'N', or 0 for a key that answers neither
};

TEST(TerminalTest, OverwriteQuestionTakesAndEchoesWholeKeys) {
  const std::string dir = MakeTempDir();
  const std::string log = std::string(KOSTBUCH_SOURCE_DIR) +
                          "/examples/TELEMAT.LOG";
  const std::string statement = dir + "/OUT.TXT";
  // clang-format off
  const AnswerCase cases[] = {
      {"C.UTF-8", "j", "J", 'J'},
      {"C.UTF-8", "N", "N", 'N'},
      {"C.UTF-8", "\xC3\xA4", "\xC3\xA4", 0},           // ä is 0x84
      {"C.UTF-8", "\xE2\x82\xAC", "?", 0},             // no euro in 850
      {"C.UTF-8", "\x1B[A", "\xE2\x86\x90", 0},         // an arrow: ESC
      {"C", "\xC3\xA4", "\xC3\xA4", 0},
      {"POSIX", "J", "J", 'J'},
  };
  // clang-format on
  for (const AnswerCase& c : cases) {
    const std::string name = std::string(c.lang) + " key \"" + c.key + "\"";
    WriteFileBytes(statement, "old");
    PtyChild child = StartInTerminal({"/I" + log, "/O" + statement}, c.lang);
    ASSERT_TRUE(ReadUntil(child, "(J/N)? : ")) << name << ": " << child.output;
    const std::size_t asked = child.output.size();
    ASSERT_TRUE(AwaitSingleKeyMode(child)) << name;
    SendToTerminal(child, c.key);
    std::string shown = std::string(c.echo) + "\x08";
    ASSERT_TRUE(ReadUntil(child, shown)) << name << ": " << child.output;
    if (c.answer == 0) {
      ASSERT_TRUE(AwaitSingleKeyMode(child)) << name;
      SendToTerminal(child, "n");
      shown += "N\x08";
      ASSERT_TRUE(ReadUntil(child, shown)) << name << ": " << child.output;
    }
    EXPECT_EQ(child.output.substr(asked, shown.size()), shown) << name;
    // Both ways end in a key wait.
    ASSERT_TRUE(ReadUntil(child, "mit Taste...")) << name << ": "
                                                  << child.output;
    ASSERT_TRUE(AwaitSingleKeyMode(child)) << name;
    SendToTerminal(child, " ");
    int status = FinishChild(child);
    ASSERT_TRUE(WIFEXITED(status)) << name << ": status " << status;
    if (c.answer == 'J') {
      EXPECT_EQ(WEXITSTATUS(status), 0) << name;
      // The umlaut of the device lines reaches the terminal in every locale.
      EXPECT_NE(child.output.find("Ger\xC3\xA4t 21"), std::string::npos)
          << name << ": " << child.output;
    } else {
      EXPECT_EQ(WEXITSTATUS(status), ShellExitCode(1001)) << name;
      EXPECT_EQ(ReadFileBytes(statement), "old") << name;
    }
    EXPECT_TRUE(SameSettings(child.final, child.initial)) << name;
  }
}

}  // namespace
