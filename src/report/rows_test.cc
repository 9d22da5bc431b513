#include "report/rows.h"

#include <gtest/gtest.h>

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

}  // namespace
