#include "report/rows.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

namespace {

char* Put(char* out, std::string_view text) {
  std::memcpy(out, text.data(), text.size());
  return out + text.size();
}

TEST(RowsTest, RowBufferGivesTheRowWrittenInItsRoom) {
  RowBuffer buffer;
  EXPECT_EQ(buffer.Row(Put(buffer.Room(16), "a,b\r\n")), "a,b\r\n");
  // A larger row in a grown room; the room starts again at its beginning.
  const std::string wide(100, 'x');
  EXPECT_EQ(buffer.Row(Put(buffer.Room(wide.size()), wide)), wide);
  EXPECT_EQ(buffer.Row(Put(buffer.Room(4), "c")), "c");
}

// Rows of a block reach the file in order, whole, with text appended
// between them after a Flush, across several spills.
TEST(RowsTest, RowBlockWritesEveryRowInOrder) {
  const std::string path = testing::TempDir() + "rows_test.out";
  std::string expected;
  {
    ReportOutput out;
    ASSERT_EQ(out.OpenFile(path), 0);
    RowBlock rows(out);
    out.text() += "head\n";
    expected += "head\n";
    const std::string row = std::string(999, 'r') + "\n";
    for (std::size_t i = 0; 1000 * i < 3 * ReportOutput::kSpillSize; ++i) {
      rows.Add(Put(rows.Room(row.size()), row));
      expected += row;
    }
    rows.Flush();
    out.text() += "tail\n";
    expected += "tail\n";
    ASSERT_EQ(out.Finish(), 0);
  }
  std::ifstream file(path, std::ios::binary);
  std::stringstream written;
  written << file.rdbuf();
  EXPECT_EQ(written.str(), expected);
}

// Runs of rows written one behind the other with RoomAt and kept by one
// Add reach the file as single rows do: rows of every size up to more than
// the room grown so far, runs of one to seventy rows, across spills.
TEST(RowsTest, RowBlockKeepsRunsOfRowsWrittenBehindEachOther) {
  const std::string path = testing::TempDir() + "rows_runs_test.out";
  std::string expected;
  {
    ReportOutput out;
    ASSERT_EQ(out.OpenFile(path), 0);
    RowBlock rows(out);
    std::uint32_t state = 1995;
    auto next = [&state](std::uint32_t n) {
      state = state * 1103515245u + 12345u;
      return (state >> 8) % n;
    };
    for (int run = 0; run < 400; ++run) {
      char* p = rows.Next();
      for (std::uint32_t i = 0, n = 1 + next(70); i < n; ++i) {
        const std::size_t size = next(8) == 0 ? 1 + next(9000) : 1 + next(120);
        const std::string row = std::string(size - 1, static_cast<char>('a' + run % 26)) + "\n";
        // Room asked for beyond the row, as the writers ask for their widest.
        p = Put(rows.RoomAt(p, size + next(300)), row);
        expected += row;
      }
      rows.Add(p);
    }
    rows.Flush();
    ASSERT_EQ(out.Finish(), 0);
  }
  std::ifstream file(path, std::ios::binary);
  std::stringstream written;
  written << file.rdbuf();
  EXPECT_EQ(written.str(), expected);
}

}  // namespace
