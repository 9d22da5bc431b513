#include "report/kept_lines.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

std::string Joined(const KeptLines& lines) {
  std::string all;
  for (const std::string_view block : lines.Blocks()) {
    EXPECT_FALSE(block.empty());
    EXPECT_LE(block.size(), KeptLines::kBlock);
    all += block;
  }
  return all;
}

TEST(ReportKeptLinesTest, NothingKeptIsNoBlock) {
  KeptLines lines;
  EXPECT_TRUE(lines.Blocks().empty());
  // Room asked for and nothing added.
  lines.Room(100);
  EXPECT_TRUE(lines.Blocks().empty());
}

// Lines of every size, rooms larger than the lines they hold, across many
// blocks and at a block's very end: they come back whole, in order.
TEST(ReportKeptLinesTest, LinesComeBackInOrderAcrossBlocks) {
  for (const std::size_t slack : {std::size_t{0}, std::size_t{1}, std::size_t{481}}) {
    SCOPED_TRACE(slack);
    KeptLines lines;
    std::string expected;
    for (int i = 0; i < 40000; ++i) {
      const std::string line = std::to_string(i) + std::string(static_cast<std::size_t>(i % 97), 'x') + "\n";
      char* p = lines.Room(line.size() + slack);
      std::memcpy(p, line.data(), line.size());
      lines.Add(p + line.size());
      expected += line;
    }
    EXPECT_GT(lines.Blocks().size(), 20u);
    EXPECT_EQ(Joined(lines), expected);
  }
  // A room of a whole block fills a block each.
  KeptLines full;
  for (const char c : {'a', 'b', 'c'}) {
    char* p = full.Room(KeptLines::kBlock);
    std::memset(p, c, KeptLines::kBlock);
    full.Add(p + KeptLines::kBlock);
  }
  ASSERT_EQ(full.Blocks().size(), 3u);
  EXPECT_EQ(Joined(full), std::string(KeptLines::kBlock, 'a') + std::string(KeptLines::kBlock, 'b') +
                              std::string(KeptLines::kBlock, 'c'));
}

}  // namespace
