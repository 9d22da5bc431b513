#include "kostbuch/read_log.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <random>
#include <string>
#include <vector>

#include "kostbuch/call_store.h"
#include "kostbuch/exit_codes.h"
#include "log/line.h"
#include "log/parse.h"
#include "platform/files.h"
#include "program_runner.h"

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
// A log of well-formed lines only (so no dialogue waits for a key): every
// kind of end, lines longer than 255 bytes whose pieces are well formed
// too, call-end lines with the marker anywhere, and near misses.
std::string RandomWellFormedLog(std::size_t size, unsigned seed) {
  std::mt19937 random(seed);
  const char* const ends[] = {"\r\n", "\r", "\n", "\n\n"};
  const std::string marker(kCallEndMarker);
  std::string data;
  while (data.size() < size) {
    std::string line = "15.03.95 14:22:10   2" + std::to_string(1 + random() % 8) + " 'Flur' ";
    const unsigned kind = random() % 10;
    if (kind < 2) {
      line += "'0123', " + std::to_string(random() % 20) + " Einheiten, 0," +
              std::to_string(10 + random() % 90) + ", Dauer 00:0" + std::to_string(random() % 10) +
              ":15 " + marker;
    } else if (kind == 2) {
      line += marker + " '07', keine Einheiten, Dauer 00:00:40";
    } else if (kind == 3) {
      line += "Gespr\x84" "chsbeginn W\x84hlt Gespr\x84" "chsend espr\x84" "chsende";
    } else {
      const std::size_t length = random() % (kind == 4 ? 600 : 90);
      for (std::size_t i = 0; i < length; ++i) line += static_cast<char>('a' + random() % 26);
    }
    // The pieces of a long line are lines of their own: dots where the
    // next piece has its third and sixth byte, none ending at a cut.
    const std::size_t tail = line.size() % kMaxLineLength;
    if (line.size() >= kMaxLineLength && tail < 6) line.append(6 - tail, 'z');
    for (std::size_t piece = kMaxLineLength; piece < line.size(); piece += kMaxLineLength)
      line[piece + 2] = line[piece + 5] = '.';
    data += line;
    data += ends[random() % 4];
  }
  return data;
}

TEST(ReadLogTest, StoresTheCallsOfRandomLogsAcrossBlocks) {
  for (unsigned seed : {1u, 2u, 3u}) {
    SCOPED_TRACE(seed);
    std::string data = RandomWellFormedLog(kLogBlockSize - 1000, seed);
    if (seed == 3) {
      // A CR LF that ends exactly with the first block: the next read then
      // starts on an empty buffer.
      while (kLogBlockSize - data.size() > 200) data += "15.03.95 " + std::string(80, 'f') + "\r\n";
      data += "15.03.95 " + std::string(kLogBlockSize - data.size() - 11, 'g') + "\r\n";
    }
    data += RandomWellFormedLog(2 * kLogBlockSize + seed * 1000, seed + 10);
    const std::string path = MakeTempDir() + "/LOG";
    WriteFileBytes(path, data);

    // The calls as the plain rules find them, in file order.
    std::vector<std::string> want;
    for (const std::string& line : CutAll(data)) {
      ASSERT_TRUE(IsWellFormed(line)) << line;
      if (line.find(kCallEndMarker) == std::string::npos) continue;
      CallRecord call;
      ParseCallFields(line, ParseDeviceField(line).device, call);
      want.push_back(std::to_string(call.device) + " " + std::string(TextView(call.time)) + " " +
                     std::string(TextView(call.number)) + " " + std::to_string(call.cost) + " " +
                     std::to_string(call.duration));
    }

    // The run itself, its console going nowhere.
    static RunState state;
    ClearRunState(state);
    ReserveStore(state.store);
    state.inputPath = path;
    fflush(stdout);
    const int saved = dup(STDOUT_FILENO);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, STDOUT_FILENO);
    ReadLog(state);
    dup2(saved, STDOUT_FILENO);
    close(null);
    close(saved);

    // Each device's calls in file order.
    std::vector<std::string> got;
    std::vector<const CallRecord*> next;
    for (const DeviceRecord* device : state.devices)
      next.push_back(device != nullptr ? device->firstCall : nullptr);
    for (int slot = 0; slot < kDeviceSlots; ++slot) {
      std::vector<std::string> wantHere;
      for (const std::string& w : want)
        if (w.rfind(std::to_string(kFirstDevice + slot) + " ", 0) == 0) wantHere.push_back(w);
      std::vector<std::string> gotHere;
      for (const CallRecord* call = next[slot]; call != nullptr; call = call->next)
        gotHere.push_back(std::to_string(call->device) + " " + std::string(TextView(call->time)) +
                          " " + std::string(TextView(call->number)) + " " +
                          std::to_string(call->cost) + " " + std::to_string(call->duration));
      EXPECT_EQ(gotHere, wantHere) << "device " << kFirstDevice + slot;
      got.insert(got.end(), gotHere.begin(), gotHere.end());
    }
    EXPECT_EQ(got.size(), want.size());
    EXPECT_GT(want.size(), 1000u);
    ReleaseStore(state);
  }
}
#endif  // _WIN32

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
