/*
 * Checks the promise of a replacement on any system: the target keeps its old content until the
 * commit, and a failure leaves no trace in the folder. The fixture runs each test with unnamed
 * files allowed and refused, so both ways must give the same visible result. Folder listings are
 * compared as sets, which makes a forgotten temporary file show up as an extra name.
 */
#include "platform/replace.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "platform/files.h"
#include "program_runner.h"

namespace {

std::set<std::string> Entries(const std::string& dir) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    names.insert(entry.path().filename().string());
  return names;
}

// Both ways of a new file beside the target: without a name until the
// commit where the system offers that, and named from the start.
class ReplaceTest : public testing::TestWithParam<bool> {
 protected:
  void SetUp() override { RefuseUnnamedFilesForTesting(GetParam()); }
  // The switch belongs to the process, not to a fixture object, so it is put back for whatever
  // test runs next.
  void TearDown() override { RefuseUnnamedFilesForTesting(false); }
};

TEST_P(ReplaceTest, NewContentTakesTheTargetsPlaceOnlyOnCommit) {
  const std::string dir = MakeTempDir();
  WriteFileBytes(dir + "/OUT.TXT", "alt");
  Replacement replacement;
  ASSERT_EQ(BeginReplacement(dir + "/OUT.TXT", replacement), 0);
  ASSERT_EQ(WriteToFile(replacement.file, "neu", 3), 0);
  EXPECT_EQ(ReadFileBytes(dir + "/OUT.TXT"), "alt");
  // Only the refused case is certain to have a name; otherwise it depends on the system and the
  // file system.
  if (GetParam()) {
    EXPECT_FALSE(replacement.temporary.empty());
  }
  // The temporary file beside it, where it has a name.
  EXPECT_EQ(Entries(dir).size(), replacement.temporary.empty() ? 1u : 2u);
  ASSERT_EQ(CommitReplacement(replacement), 0);
  EXPECT_EQ(ReadFileBytes(dir + "/OUT.TXT"), "neu");
  EXPECT_EQ(Entries(dir), std::set<std::string>{"OUT.TXT"});

  // A new file the same way.
  ASSERT_EQ(BeginReplacement(dir + "/NEU.TXT", replacement), 0);
  EXPECT_FALSE(FileExistsOnDisk(dir + "/NEU.TXT"));
  ASSERT_EQ(CommitReplacement(replacement), 0);
  EXPECT_EQ(ReadFileBytes(dir + "/NEU.TXT"), "");
  EXPECT_EQ(Entries(dir), (std::set<std::string>{"NEU.TXT", "OUT.TXT"}));
}

TEST_P(ReplaceTest, FailedWriteAndAbandonLeaveTheOldFile) {
  const std::string dir = MakeTempDir();
  WriteFileBytes(dir + "/OUT.TXT", "alt");
  // The 28 given here is the error that the write below must return unchanged.
  InjectWriteFailureForTesting(4, 28);
  Replacement replacement;
  ASSERT_EQ(BeginReplacement(dir + "/OUT.TXT", replacement), 0);
  EXPECT_EQ(WriteToFile(replacement.file, "abcdefgh", 8), 28);
  AbandonReplacement(replacement);
  EXPECT_EQ(ReadFileBytes(dir + "/OUT.TXT"), "alt");
  EXPECT_EQ(Entries(dir), std::set<std::string>{"OUT.TXT"});
  AbandonReplacement(replacement);  // a second time does nothing
  // Nothing is left to commit after the abandon, so success here would report a replacement that
  // never happened.
  EXPECT_NE(CommitReplacement(replacement), 0);
}

// Bool() gives false and true. Tests defined further down are included too, since gtest combines
// tests and values when it starts.
INSTANTIATE_TEST_SUITE_P(UnnamedOrNamed, ReplaceTest, testing::Bool());

TEST_P(ReplaceTest, CreationFailsAsThePlainCreateOfTheTarget) {
  const std::string dir = MakeTempDir();
  std::filesystem::create_directory(dir + "/ORDNER");
  struct Case {
    std::string path;
    int error;
  };
  const Case cases[] = {
      {dir + "/FEHLT/OUT.TXT", SystemErrorCode(SystemError::kMissingDirectory)},
      {dir + "/ORDNER", SystemErrorCode(SystemError::kDirectory)},
  };
  for (const Case& c : cases) {
    Replacement replacement;
    EXPECT_EQ(BeginReplacement(c.path, replacement), c.error) << c.path;
    EXPECT_FALSE(replacement.active);
  }
  // A failed begin must not leave a temporary file, neither beside the target nor inside the
  // directory that was named as one.
  EXPECT_EQ(Entries(dir), std::set<std::string>{"ORDNER"});
  EXPECT_TRUE(Entries(dir + "/ORDNER").empty());
}

}  // namespace
