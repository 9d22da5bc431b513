// The statement and the log under an unkind machine: standard descriptors
// closed at start, a disk that fills while the statement is written, a
// signal in the middle of writing.
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "program_runner.h"

namespace {

const std::string kMarker = "Gespr\x84" "chsende";
const std::string kOldStatement = "alter Nachweis\r\n";

std::string CallLine(int device) {
  return "15.03.95 14:22:10   " + std::to_string(device) +
         " 'Telefon Flur' '0123456789', 3 Einheiten, 0,36, Dauer 00:02:15 " +
         kMarker + "\r\n";
}

std::string CallLines(int count) {
  std::string log;
  for (int i = 0; i < count; ++i) log += CallLine(21 + i % 8);
  return log;
}

std::set<std::string> Entries(const std::string& dir) {
  std::set<std::string> names;
  if (DIR* d = opendir(dir.c_str())) {
    while (const dirent* entry = readdir(d)) {
      const std::string name = entry->d_name;
      if (name != "." && name != "..") names.insert(name);
    }
    closedir(d);
  }
  return names;
}

TEST(ClosedDescriptorTest, NoFileTakesThePlaceOfAStandardStream) {
  const std::string dir = MakeTempDir();
  // A bad line makes the run wait for a key while more of the log than its
  // first block of reading is still to come.
  const std::string log = CallLine(31) + CallLines(4000);
  WriteFileBytes(dir + "/LOG.LOG", log);
  const ProgramResult openRun = RunKostbuch({"/ILOG.LOG", "/OOPEN.TXT"}, "", dir);
  ASSERT_EQ(openRun.exitCode, 0);
  ASSERT_NE(openRun.output.find("Fehlerhafte Zeile"), std::string::npos);
  const std::string statement = ReadFileBytes(dir + "/OPEN.TXT");
  std::string console = openRun.output;
  console.replace(console.find("OPEN.TXT"), 8, "OUT.TXT");

  struct Case {
    std::string closing;  // the shell's redirection
    std::string console;  // what the console shows
  };
  const Case cases[] = {
      {">&-", ""},  // standard output closed: nothing to be seen
      {"<&-", console},
      {"2>&-", console},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.closing);
    unlink((dir + "/OUT.TXT").c_str());  // no overwrite question
    const ProgramResult r = RunProgram(
        {"/bin/sh", "-c", "exec \"$0\" /ILOG.LOG /OOUT.TXT " + c.closing, KostbuchPath()},
        "", dir);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.output, c.console);
    EXPECT_EQ(ReadFileBytes(dir + "/OUT.TXT"), statement);
    EXPECT_EQ(ReadFileBytes(dir + "/LOG.LOG"), log);
  }
}

// A statement that does not fit the disk: the write fails (101), the
// temporary file goes, the old statement stays.
class FullDiskTest : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = MakeTempDir();
    disk_ = dir_ + "/disk";
    mkdir(disk_.c_str(), 0755);
    if (mount("tmpfs", disk_.c_str(), "tmpfs", 0, "size=256k") != 0)
      GTEST_SKIP() << "cannot mount a tmpfs here (" << std::strerror(errno)
                   << "); the injected write failure of ReplaceTest covers the path";
    mounted_ = true;
  }
  void TearDown() override {
    if (mounted_) umount2(disk_.c_str(), MNT_DETACH);
  }
  std::string dir_, disk_;
  bool mounted_ = false;
};

TEST_F(FullDiskTest, OldStatementStaysAndNoTemporaryFileIsLeft) {
  WriteFileBytes(dir_ + "/LOG.LOG", CallLines(6000));  // about 450 kB of statement
  WriteFileBytes(disk_ + "/OUT.TXT", kOldStatement);
  const ProgramResult r = RunKostbuch({"/ILOG.LOG", "/O" + disk_ + "/OUT.TXT"}, "J", dir_);
  EXPECT_EQ(r.exitCode, 101);
  EXPECT_TRUE(r.output.ends_with(".Laufzeitfehler 101\r\n")) << r.output.substr(r.output.size() - 80);
  EXPECT_EQ(ReadFileBytes(disk_ + "/OUT.TXT"), kOldStatement);
  EXPECT_EQ(Entries(disk_), std::set<std::string>{"OUT.TXT"});

  // The room is free again: a statement that fits replaces the old one.
  WriteFileBytes(dir_ + "/LOG.LOG", CallLines(100));
  const ProgramResult fits = RunKostbuch({"/ILOG.LOG", "/O" + disk_ + "/OUT.TXT"}, "J", dir_);
  EXPECT_EQ(fits.exitCode, 0);
  EXPECT_TRUE(ReadFileBytes(disk_ + "/OUT.TXT").ends_with("erstellt\r\n"));
  EXPECT_EQ(Entries(disk_), std::set<std::string>{"OUT.TXT"});
}

// Reads the child's output until it holds `text`; false at its end.
bool ReadUntil(int fd, std::string& output, const std::string& text) {
  char buffer[4096];
  while (output.find(text) == std::string::npos) {
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    output.append(buffer, static_cast<std::size_t>(got));
  }
  return true;
}

// Fills the pipe behind `writeEnd` to the last byte without blocking, so
// that the child's next console write waits. A descriptor of its own is
// opened for that: O_NONBLOCK on a shared one would reach the child too.
bool FillPipe(int writeEnd) {
  const int fd = open(("/proc/self/fd/" + std::to_string(writeEnd)).c_str(),
                      O_WRONLY | O_NONBLOCK);
  if (fd < 0) return false;
  const std::string block(4096, 'x');
  while (write(fd, block.data(), block.size()) > 0) {
  }
  while (write(fd, "x", 1) > 0) {
  }
  close(fd);
  return true;
}

// The size of the file that process `pid` writes in `dir` besides LOG.LOG
// and OUT.TXT, found by its name or by the process's open descriptors; -1
// when there is none.
off_t NewFileSize(pid_t pid, const std::string& dir) {
  std::set<std::string> named = Entries(dir);
  named.erase("LOG.LOG");
  named.erase("OUT.TXT");
  struct stat info;
  if (named.size() == 1 && stat((dir + "/" + *named.begin()).c_str(), &info) == 0)
    return info.st_size;
  const std::string fds = "/proc/" + std::to_string(pid) + "/fd";
  for (const std::string& fd : Entries(fds)) {
    char link[4096];
    const ssize_t length = readlink((fds + "/" + fd).c_str(), link, sizeof link);
    if (length <= 0) continue;
    const std::string target(link, static_cast<std::size_t>(length));
    if (target.starts_with(dir + "/") && !target.ends_with("/LOG.LOG") &&
        !target.ends_with("/OUT.TXT") && stat((fds + "/" + fd).c_str(), &info) == 0)
      return info.st_size;
  }
  return -1;
}

// Whether the file system of `dir` makes files without a name (O_TMPFILE).
bool TakesUnnamedFiles(const std::string& dir) {
  const int fd = open(dir.c_str(), O_RDWR | O_TMPFILE, 0600);
  if (fd < 0) return false;
  close(fd);
  return true;
}

TEST(SignalWhileWritingTest, OldStatementStaysAndNoTemporaryFileIsLeft) {
  const std::string dir = MakeTempDir();
  // Device 21 alone: its listing's dots come every 30 calls, and 40 of them
  // mean more than the 64 KiB that the first write to the file takes.
  std::string log;
  for (int i = 0; i < 20000; ++i) log += CallLine(21);
  WriteFileBytes(dir + "/LOG.LOG", log);

  // Every catchable signal that ends the process removes a named file;
  // SIGKILL leaves nothing only where the file has no name until the end.
  std::vector<int> signals = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGALRM};
  if (TakesUnnamedFiles(dir)) signals.push_back(SIGKILL);
  for (const int signalNumber : signals) {
    SCOPED_TRACE(strsignal(signalNumber));
    // A busy machine may let the program finish before the pipe is full:
    // that run proves nothing and is made again.
    for (int attempt = 1;; ++attempt) {
      WriteFileBytes(dir + "/OUT.TXT", kOldStatement);
      int in[2], out[2];
      ASSERT_EQ(pipe(in), 0);
      ASSERT_EQ(pipe(out), 0);
      ASSERT_EQ(write(in[1], "J", 1), 1);
      close(in[1]);
      const pid_t pid = fork();
      ASSERT_GE(pid, 0);
      if (pid == 0) {
        dup2(in[0], STDIN_FILENO);
        dup2(out[1], STDOUT_FILENO);
        close(in[0]);
        close(out[0]);
        close(out[1]);
        if (chdir(dir.c_str()) != 0) _exit(126);
        std::string program = KostbuchPath(), i = "/ILOG.LOG", o = "/OOUT.TXT";
        char* argv[] = {program.data(), i.data(), o.data(), nullptr};
        execv(argv[0], argv);
        _exit(127);
      }
      close(in[0]);
      std::string output;
      const bool writing =
          ReadUntil(out[0], output, "Ger\x84t 21 " + std::string(40, '.'));
      EXPECT_TRUE(writing) << output;
      EXPECT_TRUE(FillPipe(out[1]));
      // The program now waits in the middle of the listing, its new file
      // beside the old statement: named, or open without a name.
      const off_t written = NewFileSize(pid, dir);
      if (written < 0 && attempt < 5) {
        kill(pid, SIGKILL);
        while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
        }
        close(out[0]);
        close(out[1]);
        continue;
      }
      EXPECT_GT(written, 0);

      kill(pid, signalNumber);
      int status = 0;
      while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
      }
      close(out[0]);
      close(out[1]);
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signalNumber) << status;
      EXPECT_EQ(ReadFileBytes(dir + "/OUT.TXT").substr(0, 100), kOldStatement);
      EXPECT_EQ(Entries(dir), (std::set<std::string>{"LOG.LOG", "OUT.TXT"}));
      break;
    }
  }
}

TEST(DeviceStatementTest, NullDeviceMayBeLogAndStatementAlike) {
  const ProgramResult r = RunKostbuch({"/I/dev/null", "/O/dev/null"}, "J");
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_TRUE(r.output.ends_with("Fertig!\r\nWeiter mit Taste...\r\n"));
  EXPECT_TRUE(FileExistsOnDisk("/dev/null"));
}

// /O with the name of an open descriptor writes the statement through it:
// a file that standard output appends to keeps its content, a pipe gets
// the statement between the console's lines.
TEST(DeviceStatementTest, NameOfAnOpenDescriptorIsWrittenThroughIt) {
  const std::string dir = MakeTempDir();
  WriteFileBytes(dir + "/LOG.LOG", CallLines(40));
  ASSERT_EQ(RunKostbuch({"/ILOG.LOG", "/OOUT.TXT"}, "", dir).exitCode, 0);
  const std::string statement = ReadFileBytes(dir + "/OUT.TXT");
  struct Case {
    std::string target;
    std::string redirection;
  };
  const Case cases[] = {
      {"/dev/stdout", ">>ACC.TXT"},
      {"/dev/fd/1", ">>ACC.TXT"},
      {"/dev/stdout", ""},  // a pipe
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target + " " + c.redirection);
    WriteFileBytes(dir + "/ACC.TXT", kOldStatement);
    const ProgramResult r = RunProgram(
        {"/bin/sh", "-c", "exec \"$0\" /ILOG.LOG /O" + c.target + " " + c.redirection, KostbuchPath()},
        "J", dir);
    EXPECT_EQ(r.exitCode, 0);
    const std::string written = c.redirection.empty() ? r.output : ReadFileBytes(dir + "/ACC.TXT");
    EXPECT_EQ(written.starts_with(kOldStatement), !c.redirection.empty());
    EXPECT_NE(written.find(statement), std::string::npos) << written;
    EXPECT_TRUE(written.ends_with("Fertig!\r\nWeiter mit Taste...\r\n"));
  }
  EXPECT_EQ(Entries(dir), (std::set<std::string>{"ACC.TXT", "LOG.LOG", "OUT.TXT"}));
}

}  // namespace
