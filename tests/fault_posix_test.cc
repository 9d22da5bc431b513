// Failures of the program's surroundings on POSIX: a log whose reads fail
// part-way, and standard output whose reader goes away early.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "kostbuch/run.h"
#include "platform/files.h"
#include "program_runner.h"
#include "expected_statement.h"

namespace {

const std::string kMarker = "Gespr\x84" "chsende";

std::string CallLine(int device) {
  return "15.03.95 14:22:10   " + std::to_string(device) +
         " 'Telefon Flur' '0123456789', 3 Einheiten, 0,36, Dauer 00:02:15 " +
         kMarker + "\r\n";
}

// What the console shows from the start of the reading run on.
std::string FromReading(const std::string& output) {
  const std::size_t start = output.find("Lese Daten aus Datei ");
  return start == std::string::npos ? "(no start line in: " + output + ")"
                                    : output.substr(start);
}

// The whole run in `dir`, standard input empty and standard output in the
// file `console`, with the log's reads failing with `error` once `after`
// bytes have been read. Meant for a death-test child: the run ends the process.
void RunWithReadFailure(const std::string& dir, const std::string& console,
                        std::size_t after, int error) {
  if (chdir(dir.c_str()) != 0) _exit(126);
  const int out = open(console.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  const int in = open("/dev/null", O_RDONLY);
  dup2(out, STDOUT_FILENO);
  dup2(in, STDIN_FILENO);
  InjectReadFailureForTesting(after, error);
  std::string program = KostbuchPath(), log = "/ILOG.LOG", statement = "/OOUT.TXT";
  char* argv[] = {program.data(), log.data(), statement.data(), nullptr};
  RunKostbuch(3, argv);
}

class ReadFailureTest : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = MakeTempDir();
    // More than one block of reading, so the failure comes on a later read.
    std::string log;
    for (int i = 0; i < 4000; ++i) log += CallLine(21 + i % 8);
    WriteFileBytes(dir_ + "/LOG.LOG", log);
  }
  const std::size_t lineBytes_ = CallLine(21).size();
  std::string dir_;
};

TEST_F(ReadFailureTest, FailedReadWithinALineEndsTheRunWithTheReadsCode) {
  const std::size_t lines = 3000;  // lines 50, 100 ... 3000 gave dots
  const std::string console = dir_ + "/console";
  EXPECT_EXIT(RunWithReadFailure(dir_, console, lines * lineBytes_ + 40, EIO),
              testing::ExitedWithCode(EIO), "");
  EXPECT_EQ(FromReading(ReadFileBytes(console)),
            "Lese Daten aus Datei LOG.LOG ...\r\n" + std::string(lines / 50, '.') +
                "\a\aFehler: " + std::to_string(EIO) +
                "\r\nFehler beim Lesen aus Datei LOG.LOG !\r\n"
                "Bitter weiter mit Taste...\r\n");
  EXPECT_FALSE(FileExistsOnDisk(dir_ + "/OUT.TXT"));
}

TEST_F(ReadFailureTest, FailedEndOfFileTestIsRunTimeError100) {
  // The read fails right behind a line end, where the end-of-file test reads.
  const std::size_t lines = 2999;
  const std::string console = dir_ + "/console";
  EXPECT_EXIT(RunWithReadFailure(dir_, console, lines * lineBytes_, EIO),
              testing::ExitedWithCode(100), "");
  EXPECT_EQ(FromReading(ReadFileBytes(console)), "Lese Daten aus Datei LOG.LOG ...\r\n" +
                                      std::string(lines / 50, '.') +
                                      "Laufzeitfehler 100\r\n");
  EXPECT_FALSE(FileExistsOnDisk(dir_ + "/OUT.TXT"));
}

// Runs the program in `dir` with standard input empty and standard output a
// pipe that is closed after its first byte; a broken pipe has its default
// action, as in a shell. Returns the wait status.
int RunWithOutputClosedEarly(const std::vector<std::string>& args, const std::string& dir) {
  int out[2];
  if (pipe(out) != 0) return -1;
  const pid_t pid = fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    signal(SIGPIPE, SIG_DFL);
    const int in = open("/dev/null", O_RDONLY);
    dup2(in, STDIN_FILENO);
    dup2(out[1], STDOUT_FILENO);
    close(out[0]);
    close(out[1]);
    if (chdir(dir.c_str()) != 0) _exit(126);
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  close(out[1]);
  char first;
  while (read(out[0], &first, 1) < 0 && errno == EINTR) {
  }
  close(out[0]);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return status;
}

TEST(OutputPipeTest, ReaderGoneAfterOneByteLeavesTheStatementWhole) {
  const std::string dir = MakeTempDir();
  // Every bad line is shown in full: far more console output than a pipe
  // holds, so the program writes on after its reader has gone.
  std::string log;
  for (int i = 0; i < 3000; ++i)
    log += CallLine(21 + i % 8) + "bad " + std::string(240, 'x') + "\r\n";
  WriteFileBytes(dir + "/LOG.LOG", log);

  const ProgramResult whole = RunKostbuch({"/ILOG.LOG", "/OWHOLE.TXT"}, {}, dir);
  ASSERT_EQ(whole.exitCode, 0);
  ASSERT_GT(whole.output.size(), 4u * 65536);  // four times a pipe's buffer

  const int status =
      RunWithOutputClosedEarly({KostbuchPath(), "/ILOG.LOG", "/OOUT.TXT"}, dir);
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  const std::string statement = ReadFileBytes(dir + "/OUT.TXT");
  EXPECT_TRUE(statement.ends_with(kClosing + "\r\n"));
  EXPECT_EQ(statement, ReadFileBytes(dir + "/WHOLE.TXT"));
}

}  // namespace
