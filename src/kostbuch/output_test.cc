#include "kostbuch/output.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "kostbuch/exit_codes.h"
#include "program_runner.h"

namespace {

std::string FreshPath(const std::string& name) {
  return MakeTempDir() + "/" + name;
}

// Bytes that have reached the file being written: the temporary one until
// the close puts it in place, found by its descriptor where it has no name.
std::uintmax_t WrittenSize(const RunState& state) {
  const Replacement& replacement = state.outputFile.replacement;
  return std::filesystem::file_size(
      !replacement.temporary.empty()
          ? replacement.temporary
          : "/proc/self/fd/" + std::to_string(replacement.file.value));
}

TEST(StatementOutputTest, InMemoryKeepsTheWholeText) {
  RunState state;
  state.outputFile.inMemory = true;
  CreateStatementFile(state);
  std::string expected;
  for (int i = 0; i < 10000; ++i) {
    const std::string piece = "Zeile " + std::to_string(i);
    WriteOutLine(state, piece);
    expected += piece + "\r\n";
  }
  ASSERT_GT(expected.size(), kStatementFlushSize);
  CloseStatementFile(state);
  EXPECT_EQ(state.outputFile.buffer, expected);
  EXPECT_FALSE(state.outputFile.open);
}

TEST(StatementOutputTest, PiecesReachTheFileInLargeWrites) {
  RunState state;
  state.outputPath = FreshPath("pieces.txt");
  CreateStatementFile(state);
  std::string expected;
  int pieceNumber = 0;
  while (expected.size() < 3 * kStatementFlushSize) {
    // Pieces of varying length, so that a flush falls anywhere.
    const std::string piece(1 + pieceNumber % 97,
                            static_cast<char>('A' + pieceNumber % 26));
    WriteOut(state, piece);
    expected += piece;
    ++pieceNumber;
    if (expected.size() < kStatementFlushSize) {
      ASSERT_EQ(WrittenSize(state), 0u);
    }
  }
  EXPECT_GT(WrittenSize(state), 0u);
  CloseStatementFile(state);
  EXPECT_EQ(ReadFileBytes(state.outputPath), expected);
}

TEST(StatementOutputTest, LinesBuiltInPlaceGoOutAsWriteOutLineSendsThem) {
  RunState byText;
  byText.outputPath = FreshPath("by_text.txt");
  CreateStatementFile(byText);
  RunState in_place;
  in_place.outputPath = FreshPath("in_place.txt");
  CreateStatementFile(in_place);
  std::size_t written = 0;
  for (int i = 0; written < 4 * kStatementFlushSize; ++i) {
    // Lengths of every remainder, so that a flush falls anywhere, the line
    // end included.
    const std::string line(i % 113, static_cast<char>('a' + i % 26));
    WriteOutLine(byText, line);
    WriteOutLineWith(in_place, [&line](std::string& out) { out += line; });
    written += line.size() + 2;
    // Equal file sizes after every line: the same writes at the same points.
    ASSERT_EQ(WrittenSize(in_place), WrittenSize(byText))
        << i;
    ASSERT_EQ(in_place.outputFile.buffer, byText.outputFile.buffer) << i;
  }
  CloseStatementFile(byText);
  CloseStatementFile(in_place);
  EXPECT_EQ(ReadFileBytes(in_place.outputPath),
            ReadFileBytes(byText.outputPath));
}

// Writes the `i`th line through `lines`: every third as a text, the others
// in place when they fit the room, else as lines of any length.
void LineInPlace(OutLinesInPlace& lines, std::size_t room,
                 const std::string& line, std::size_t i) {
  if (i % 3 == 0) {
    lines.Line(line);
    return;
  }
  if (line.size() > room) {
    lines.LineWith([&line](std::string& out) { out += line; });
    return;
  }
  char* at = lines.Next();
  std::memcpy(at, line.data(), line.size());
  lines.EndLine(at + line.size());
}

// Writes `before` bytes, then lines of `lengths`, each through WriteOutLine
// in one statement and in place in the other, then one more line; the two
// must write the same bytes at the same points.
void CompareLinesInPlace(std::size_t before,
                         const std::vector<std::size_t>& lengths,
                         bool inMemory) {
  constexpr std::size_t kRoom = 100;
  SCOPED_TRACE(testing::Message() << "before " << before << ", in memory "
                                  << inMemory);
  RunState byText;
  RunState in_place;
  byText.outputFile.inMemory = inMemory;
  in_place.outputFile.inMemory = inMemory;
  byText.outputPath = FreshPath("by_text.txt");
  in_place.outputPath = FreshPath("in_place.txt");
  CreateStatementFile(byText);
  CreateStatementFile(in_place);
  WriteOut(byText, std::string(before, 'v'));
  WriteOut(in_place, std::string(before, 'v'));
  {
    OutLinesInPlace lines(in_place, kRoom);
    for (std::size_t i = 0; i < lengths.size(); ++i) {
      const std::string line(lengths[i], static_cast<char>('a' + i % 26));
      WriteOutLine(byText, line);
      LineInPlace(lines, kRoom, line, i);
      if (!inMemory) {
        // Equal file sizes after every line: the same writes at the same
        // points.
        ASSERT_EQ(WrittenSize(in_place), WrittenSize(byText)) << i;
      }
    }
  }
  // The text again when the lines end, and the writes go on from it.
  ASSERT_EQ(in_place.outputFile.buffer, byText.outputFile.buffer);
  WriteOutLine(byText, "Ende");
  WriteOutLine(in_place, "Ende");
  CloseStatementFile(byText);
  CloseStatementFile(in_place);
  if (inMemory) {
    EXPECT_EQ(in_place.outputFile.buffer, byText.outputFile.buffer);
  } else {
    EXPECT_EQ(ReadFileBytes(in_place.outputPath),
              ReadFileBytes(byText.outputPath));
  }
}

TEST(StatementOutputTest, LinesInPlaceGoOutAsWriteOutLineSendsThem) {
  // Lengths of every remainder, a few beyond the room, so that a flush
  // falls anywhere; text before the lines: none, some, and more than the
  // flush size.
  std::vector<std::size_t> lengths;
  for (std::size_t i = 0, written = 0; written < 4 * kStatementFlushSize;
       ++i) {
    lengths.push_back(i % 113);
    written += lengths.back() + 2;
  }
  for (const std::size_t before :
       {std::size_t{0}, std::size_t{1234}, kStatementFlushSize + 7}) {
    for (const bool inMemory : {false, true}) {
      CompareLinesInPlace(before, lengths, inMemory);
    }
  }
  // A first line, and one at the room's size, that ends just below, at and
  // just beyond the flush size, its line end included.
  for (std::size_t end = kStatementFlushSize - 4;
       end <= kStatementFlushSize + 3; ++end) {
    CompareLinesInPlace(end - 50, {50, 100, 100, 100}, false);
    CompareLinesInPlace(end - 150, {50, 100, 100, 100}, false);
  }
}

TEST(StatementOutputTest, AnExistingFileIsEmptied) {
  RunState state;
  state.outputPath = FreshPath("old.txt");
  WriteFileBytes(state.outputPath, "alter Inhalt");
  CreateStatementFile(state);
  WriteOutLine(state, "neu");
  CloseStatementFile(state);
  EXPECT_EQ(ReadFileBytes(state.outputPath), "neu\r\n");
}

TEST(StatementOutputDeathTest, FailedWriteIsRunTimeError101) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  // At the close, for what is still buffered.
  EXPECT_EXIT(
      {
        RunState state;
        state.outputPath = "/dev/full";
        CreateStatementFile(state);
        WriteOutLine(state, "kurz");
        CloseStatementFile(state);
        std::exit(0);
      },
      testing::ExitedWithCode(kExitWriteFailed), "");
  // Before the close, as soon as the buffer goes out.
  EXPECT_EXIT(
      {
        RunState state;
        state.outputPath = "/dev/full";
        CreateStatementFile(state);
        WriteOut(state, std::string(kStatementFlushSize, 'x'));
        WriteOut(state, "x");
        std::exit(0);
      },
      testing::ExitedWithCode(kExitWriteFailed), "");
  // When a line built in place pushes the buffer over.
  EXPECT_EXIT(
      {
        RunState state;
        state.outputPath = "/dev/full";
        CreateStatementFile(state);
        WriteOut(state, std::string(kStatementFlushSize - 1, 'x'));
        WriteOutLineWith(state, [](std::string& out) { out += "lang"; });
        std::exit(0);
      },
      testing::ExitedWithCode(kExitWriteFailed), "");
  // When a line written in place does.
  EXPECT_EXIT(
      {
        RunState state;
        state.outputPath = "/dev/full";
        CreateStatementFile(state);
        WriteOut(state, std::string(kStatementFlushSize - 1, 'x'));
        OutLinesInPlace lines(state, 10);
        std::memcpy(lines.Next(), "lang", 4);
        lines.EndLine(lines.Next() + 4);
        std::exit(0);
      },
      testing::ExitedWithCode(kExitWriteFailed), "");
}

}  // namespace
