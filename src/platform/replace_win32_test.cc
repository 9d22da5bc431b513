#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/files.h"
#include "platform/replace.h"
#include "program_runner.h"

namespace {

// Windows' counterpart of a signal: the process is ended from outside
// (Ctrl-C's default handler, a kill) while the new content is written.
TEST(ReplaceWin32DeathTest, EndedProcessLeavesNoTemporaryFile) {
  const std::string dir = MakeTempDir();
  WriteFileBytes(dir + "/OUT.TXT", "alt");
  EXPECT_EXIT(
      {
        Replacement replacement;
        if (BeginReplacement(dir + "/OUT.TXT", replacement) != 0) std::exit(1);
        WriteToFile(replacement.file, "neu", 3);
        TerminateProcess(GetCurrentProcess(), 3);
      },
      testing::ExitedWithCode(3), "");
  EXPECT_EQ(ReadFileBytes(dir + "/OUT.TXT"), "alt");
  int entries = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    EXPECT_EQ(entry.path().filename().string(), "OUT.TXT");
    ++entries;
  }
  EXPECT_EQ(entries, 1);
}

}  // namespace
