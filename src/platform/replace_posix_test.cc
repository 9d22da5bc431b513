#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>

#include "platform/files.h"
#include "platform/replace.h"
#include "program_runner.h"

namespace {

mode_t Mode(const std::string& path) {
  struct stat info {};
  stat(path.c_str(), &info);
  return info.st_mode & 07777;
}

TEST(ReplacePosixTest, KeepsTheModeAndReplacesWhatALinkPointsTo) {
  const std::string dir = MakeTempDir();
  WriteFileBytes(dir + "/real.txt", "alt");
  chmod((dir + "/real.txt").c_str(), 0640);
  ASSERT_EQ(symlink("real.txt", (dir + "/LINK.TXT").c_str()), 0);
  Replacement replacement;
  ASSERT_EQ(BeginReplacement(dir + "/LINK.TXT", replacement), 0);
  ASSERT_EQ(WriteToFile(replacement.file, "neu", 3), 0);
  ASSERT_EQ(CommitReplacement(replacement), 0);
  EXPECT_EQ(ReadFileBytes(dir + "/real.txt"), "neu");
  EXPECT_EQ(Mode(dir + "/real.txt"), 0640u);
  struct stat link {};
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

}  // namespace
