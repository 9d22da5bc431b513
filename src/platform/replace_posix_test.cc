/*
 * Checks what replacing a file means on POSIX: symbolic links, modes, devices, signals and paths
 * that name a descriptor. A replacement is begun, written and committed, then judged by what is on
 * the disk. The signal tests do the first two steps in a forked child, because the signal is meant
 * to end the process; the parent then reads the wait status and looks for stray entries in the
 * folder.
 */
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/replace.h"
#include "program_runner.h"

namespace {

// stat follows links, so a link gives its target's mode. The mask drops the file type: 0100640
// becomes 0640.
mode_t Mode(const std::string& path) {
  struct stat info {};
  stat(path.c_str(), &info);
  return info.st_mode & 07777;
}

TEST(ReplacePosixTest, KeepsTheModeAndReplacesWhatALinkPointsTo) {
  const std::string dir = MakeTempDir();
  WriteFileBytes(dir + "/real.txt", "alt");
  chmod((dir + "/real.txt").c_str(), 0640);
  // A relative link counts from the link's own folder: FollowLinks joins that folder and real.txt,
  // whatever the current directory is.
  ASSERT_EQ(symlink("real.txt", (dir + "/LINK.TXT").c_str()), 0);
  Replacement replacement;
  ASSERT_EQ(BeginReplacement(dir + "/LINK.TXT", replacement), 0);
  ASSERT_EQ(WriteToFile(replacement.file, "neu", 3), 0);
  ASSERT_EQ(CommitReplacement(replacement), 0);
  EXPECT_EQ(ReadFileBytes(dir + "/real.txt"), "neu");
  EXPECT_EQ(Mode(dir + "/real.txt"), 0640u);
  struct stat link {};
  // lstat looks at the link itself; a rename over LINK.TXT would have left a regular file here.
  ASSERT_EQ(lstat((dir + "/LINK.TXT").c_str(), &link), 0);
  EXPECT_TRUE(S_ISLNK(link.st_mode));

  // A new file gets the mode of any new file: 0666 less the umask.
  const mode_t mask = umask(022);
  ASSERT_EQ(BeginReplacement(dir + "/NEU.TXT", replacement), 0);
  ASSERT_EQ(CommitReplacement(replacement), 0);
  umask(mask);
  EXPECT_EQ(Mode(dir + "/NEU.TXT"), 0644u);
}

TEST(ReplacePosixTest, DeviceIsWrittenDirectly) {
  Replacement replacement;
  ASSERT_EQ(BeginReplacement("/dev/null", replacement), 0);
  EXPECT_TRUE(replacement.temporary.empty());
  EXPECT_EQ(WriteToFile(replacement.file, "x", 1), 0);
  EXPECT_EQ(CommitReplacement(replacement), 0);
  EXPECT_TRUE(FileExistsOnDisk("/dev/null"));
}

std::set<std::string> Entries(const std::string& dir) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    names.insert(entry.path().filename().string());
  return names;
}

// Starts replacing OUT.TXT ("alt") in `dir` in a child that then gets
// `signalNumber`; returns the child's wait status. The child ends with
// 77 when its file has a name although `named` is false (the file system
// has no files without one).
int SignalWhileReplacing(const std::string& dir, int signalNumber, bool named) {
  const pid_t pid = fork();
  if (pid == 0) {
    // Some of these signals dump core by default; the limit of zero prevents that and holds for
    // the child alone.
    const rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    // The disposition a program starts with, whatever the test runner set.
    signal(signalNumber, SIG_DFL);
    RefuseUnnamedFilesForTesting(named);
    Replacement replacement;
    if (BeginReplacement(dir + "/OUT.TXT", replacement) != 0) _exit(1);
    if (!named && !replacement.temporary.empty()) _exit(77);
    WriteToFile(replacement.file, "neu", 3);
    raise(signalNumber);
    // Reached only when the signal did not end the child; the parent then sees a normal exit and
    // its WIFSIGNALED check fails.
    _exit(2);
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
  }
  return status;
}

TEST(ReplacePosixTest, EverySignalThatEndsTheProcessRemovesANamedFile) {
  // SIGKILL is absent because no handler can catch it; the real-time signals are represented by
  // both ends of their range.
  std::vector<int> signals = {SIGHUP,  SIGINT,    SIGQUIT, SIGTERM, SIGUSR1, SIGUSR2,
                              SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ, SIGPIPE,
                              SIGPOLL, SIGSYS,    SIGTRAP, SIGABRT, SIGBUS,  SIGFPE,
                              SIGILL,  SIGSEGV,   SIGPWR,  SIGSTKFLT, SIGRTMIN, SIGRTMAX};
  const std::string dir = MakeTempDir();
  for (const int signalNumber : signals) {
    SCOPED_TRACE(strsignal(signalNumber));
    WriteFileBytes(dir + "/OUT.TXT", "alt");
    const int status = SignalWhileReplacing(dir, signalNumber, true);
    // The status must carry the signal itself: RemoveAndEnd deletes the file and raises the signal
    // again with its default action.
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signalNumber) << status;
    EXPECT_EQ(ReadFileBytes(dir + "/OUT.TXT"), "alt");
    EXPECT_EQ(Entries(dir), std::set<std::string>{"OUT.TXT"});
  }
}

// No handler runs on SIGKILL, so the result rests on the file having no name: the system frees it
// once its last descriptor closes.
TEST(ReplacePosixTest, KillLeavesNothingWhereTheFileHasNoName) {
  const std::string dir = MakeTempDir();
  WriteFileBytes(dir + "/OUT.TXT", "alt");
  const int status = SignalWhileReplacing(dir, SIGKILL, false);
  if (WIFEXITED(status) && WEXITSTATUS(status) == 77)
    GTEST_SKIP() << "the file system of " << dir << " has no files without a name";
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
  EXPECT_EQ(ReadFileBytes(dir + "/OUT.TXT"), "alt");
  EXPECT_EQ(Entries(dir), std::set<std::string>{"OUT.TXT"});
}

// A name of an open descriptor is written through that descriptor: its
// file is appended to, never replaced, and stays open.
TEST(ReplacePosixTest, NameOfAnOpenDescriptorIsWrittenThroughIt) {
  const std::string dir = MakeTempDir();
  const int fd = open((dir + "/all.txt").c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
  ASSERT_GE(fd, 0);
  const std::string number = std::to_string(fd);
  ASSERT_EQ(symlink(("/dev/fd/" + number).c_str(), (dir + "/link").c_str()), 0);
  const std::vector<std::string> names = {"/dev/fd/" + number, "/proc/self/fd/" + number,
                                          dir + "/link"};
  std::string expected = "vorher\n";
  ASSERT_EQ(write(fd, expected.data(), expected.size()), static_cast<ssize_t>(expected.size()));
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    Replacement replacement;
    ASSERT_EQ(BeginReplacement(name, replacement), 0);
    EXPECT_TRUE(replacement.temporary.empty());
    ASSERT_EQ(WriteToFile(replacement.file, "neu\n", 4), 0);
    ASSERT_EQ(CommitReplacement(replacement), 0);
    // After the third name the file holds vorher and three times neu; truncating or replacing it
    // on the way would lose earlier lines.
    expected += "neu\n";
    EXPECT_EQ(ReadFileBytes(dir + "/all.txt"), expected);
  }
  EXPECT_EQ(Entries(dir), (std::set<std::string>{"all.txt", "link"}));
  EXPECT_EQ(write(fd, "x", 1), 1);  // still open
  close(fd);
  Replacement replacement;
  // 999 parses as a descriptor number, but duplicating one that is not open fails with EBADF,
  // which BeginReplacement must hand on.
  EXPECT_EQ(BeginReplacement("/dev/fd/999", replacement), EBADF);
}

}  // namespace
