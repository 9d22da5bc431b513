/*
 * Checks the exact console bytes and the exit codes of the two functions that end the process.
 * Since they never return, each case calls them in a child process, and the parent compares the
 * output file afterwards.
 */
#include "kostbuch/dialogue.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "program_runner.h"

namespace {

// Runs `body` in a death-test child whose standard output goes to a file and
// whose standard input is `keys`; returns what it wrote.
template <typename Body>
void ExpectFatalOutput(Body body, int code, const std::string& keys,
                       const std::string& expected) {
  const std::string dir = MakeTempDir();
  const std::string out = dir + "/out";
  const std::string in = dir + "/in";
  WriteFileBytes(in, keys);
  // The streams are redirected in the child only, so the parent keeps its own. An exit status
  // carries just the low eight bits of the code, 232 for 1000, hence ShellExitCode.
  EXPECT_EXIT(
      {
        int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        int i = open(in.c_str(), O_RDONLY);
        dup2(o, 1);
        dup2(i, 0);
        body();
      },
      testing::ExitedWithCode(ShellExitCode(code)), "");
  EXPECT_EQ(ReadFileBytes(out), expected);
}

TEST(FatalErrorTest, WritesBellsCodeMessagePromptAndExitsWithTheCode) {
  ExpectFatalOutput([] { FatalError("Datei X nicht vorhanden!", 1000); }, 1000,
                    "x",
                    "\a\aFehler: 1000\r\nDatei X nicht vorhanden!\r\n"
                    "Bitter weiter mit Taste...\r\n");
}

TEST(FatalErrorTest, ContinuesTheCurrentLineAndShowsNegativeCodes) {
  // With no keys to read, the key wait meets the end of input and the process must still end.
  ExpectFatalOutput(
      [] {
        Say("..");
        FatalError("m", -3);
      },
      -3, "", "..\a\aFehler: -3\r\nm\r\nBitter weiter mit Taste...\r\n");
}

TEST(FatalErrorTest, CutsMessagesTo255Bytes) {
  // The message has 333 bytes: 23 before the P's, 300 P's and 10 after them. The cut leaves 232
  // P's and drops the ending.
  const std::string message =
      "Fehler beim \x99" "ffnen von " + std::string(300, 'P') + " ! Abbruch";
  ExpectFatalOutput([&] { FatalError(message, 2); }, 2, "",
                    "\a\aFehler: 2\r\n" + message.substr(0, 255) +
                        "\r\nBitter weiter mit Taste...\r\n");
}

TEST(RuntimeErrorTest, OneLineNoPause) {
  ExpectFatalOutput([] { RuntimeError(101); }, 101, "",
                    "Laufzeitfehler 101\r\n");
}

}  // namespace
