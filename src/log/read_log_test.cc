#include "log/read_log.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <random>
#include <string>
#include <vector>

#include "log/line.h"
#include "platform/files.h"
#include "program_runner.h"
#include "run/exit_codes.h"

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

std::vector<std::string> CutAll(std::string_view data) {
  std::vector<std::string> lines;
  while (!data.empty()) {
    const LineCut cut = CutLine(data, true);
    lines.emplace_back(data.substr(0, cut.length));
    data.remove_prefix(cut.consumed);
  }
  return lines;
}

std::vector<std::string> ReadAllLines(const std::string& path) {
  RunState state;
  state.inputPath = path;
  OpenLog(state);
  std::vector<std::string> lines;
  while (!LogAtEnd(state)) {
    std::string_view line;
    ReadLogLine(state, line);
    lines.emplace_back(line);
  }
  CloseLog(state);
  return lines;
}

// Random lines with every kind of end, some longer than 255 bytes.
std::string RandomLog(std::size_t size, unsigned seed) {
  std::mt19937 random(seed);
  const char* const ends[] = {"\r\n", "\r", "\n", "\n\n", "\r\r", ""};
  std::string data;
  while (data.size() < size) {
    const std::size_t length = random() % 320;
    for (std::size_t i = 0; i < length; ++i) data += static_cast<char>('a' + random() % 26);
    data += ends[random() % 6];
  }
  return data;
}

TEST(ReadLogLineTest, BlocksCutLikeTheWholeFile) {
  const std::string dir = MakeTempDir();
  std::string data = RandomLog(3 * kLogBlockSize, 4711);
  // An end pair split by the first block boundary, a line split by the second.
  data[kLogBlockSize - 1] = '\r';
  data[kLogBlockSize] = '\n';
  data[2 * kLogBlockSize - 100] = 'x';
  data += "last line without end";
  const std::string path = dir + "/LOG";
  WriteFileBytes(path, data);
  EXPECT_EQ(ReadAllLines(path), CutAll(data));
}

TEST(ReadLogLineTest, EndCharacterAtBlockEndWithLineFeedInNextBlock) {
  const std::string dir = MakeTempDir();
  for (std::size_t at : {kLogBlockSize - 1, kLogBlockSize - 2, kLogBlockSize}) {
    SCOPED_TRACE(at);
    std::string data(at, 'a');
    for (std::size_t i = 200; i < at; i += 200) data[i] = '\n';
    data += "\r\nb\r\n";
    const std::string path = dir + "/LOG";
    WriteFileBytes(path, data);
    EXPECT_EQ(ReadAllLines(path), CutAll(data));
  }
}

TEST(ReadLogLineTest, JudgesTheLine) {
  const std::string dir = MakeTempDir();
  const std::string path = dir + "/LOG";
  WriteFileBytes(path, "15.03.95 x\r\n5.3.95\r\n\r\n");
  RunState state;
  state.inputPath = path;
  OpenLog(state);
  std::string_view line;
  ASSERT_FALSE(LogAtEnd(state));
  EXPECT_TRUE(ReadLogLine(state, line));
  EXPECT_EQ(line, "15.03.95 x");
  ASSERT_FALSE(LogAtEnd(state));
  EXPECT_FALSE(ReadLogLine(state, line));
  ASSERT_FALSE(LogAtEnd(state));
  EXPECT_FALSE(ReadLogLine(state, line));
  EXPECT_EQ(line, "");
  EXPECT_TRUE(LogAtEnd(state));
  CloseLog(state);
}

#ifndef _WIN32
// A log in a directory of its own: a dying child's exit removes the test's
// temporary directories.
std::string FreshLog() {
  const std::string path = MakeTempDir() + "/LOG";
  WriteFileBytes(path, "15.03.95 a\r\n15.03.95 b\r\n");
  return path;
}

// Reads the log with reads failing after `after` bytes. The key waits of a
// fatal end find no input; the console goes nowhere.
void ReadWithFailure(const std::string& path, std::size_t after, int error) {
  const int null = open("/dev/null", O_RDWR);
  dup2(null, STDIN_FILENO);
  dup2(null, STDOUT_FILENO);
  InjectReadFailureForTesting(after, error);
  RunState state;
  state.inputPath = path;
  OpenLog(state);
  while (!LogAtEnd(state)) {
    std::string_view line;
    ReadLogLine(state, line);
  }
  std::exit(0);
}

TEST(ReadLogDeathTest, FailingEndOfFileTestIsRunTimeError) {
  // Fails on the first read, and on the read behind a complete first line.
  EXPECT_EXIT(ReadWithFailure(FreshLog(), 0, EIO), testing::ExitedWithCode(kExitEndOfFileTest), "");
  EXPECT_EXIT(ReadWithFailure(FreshLog(), 24, EIO), testing::ExitedWithCode(kExitEndOfFileTest), "");
}

TEST(ReadLogDeathTest, FailingReadWithinALineIsFatalWithItsCode) {
  EXPECT_EXIT(ReadWithFailure(FreshLog(), 5, EIO), testing::ExitedWithCode(EIO), "");
  EXPECT_EXIT(ReadWithFailure(FreshLog(), 11, EACCES), testing::ExitedWithCode(EACCES), "");
}
#endif  // _WIN32

}  // namespace
