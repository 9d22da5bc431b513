#include "log/line_scan.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

// Byte by byte, as the marks are defined.
std::vector<std::uint64_t> ReferenceScan(const std::string& data, std::size_t from,
                                         std::size_t to) {
  std::vector<std::uint64_t> marks;
  for (std::size_t w = from; w < to; ++w) {
    std::uint64_t m = 0;
    for (unsigned i = 0; i < 64; ++i) {
      const unsigned char b = static_cast<unsigned char>(data[w * 64 + i]);
      if (b <= 0x0d || (b == 0x84 && data[w * 64 + i + 5] == 'n')) m |= std::uint64_t{1} << i;
    }
    marks.push_back(m);
  }
  return marks;
}

// The marks of words [from, to); the words around them must stay as they were.
std::vector<std::uint64_t> RunScan(const std::string& data, std::size_t from, std::size_t to) {
  constexpr std::uint64_t kUntouched = 0x5a5a5a5a5a5a5a5a;
  std::vector<std::uint64_t> marks(to + 1, kUntouched);
  ScanWords(data.data(), from, to, marks.data());
  for (std::size_t w = 0; w < from; ++w) EXPECT_EQ(marks[w], kUntouched);
  EXPECT_EQ(marks[to], kUntouched);
  return {marks.begin() + static_cast<std::ptrdiff_t>(from), marks.end() - 1};
}

TEST(ScanWordsTest, EveryPathGivesTheMasksOfTheDefinition) {
  std::mt19937 random(14);
  // Bytes around the edges of the tests: the control bytes up to CR and
  // just above, 0x84 and "n" often, high bytes whose sign must not matter.
  const unsigned char alphabet[] = {0x00, 0x09, 0x0a, 0x0c, 0x0d, 0x0e, 0x1a, ' ', '.',
                                    'n',  'N',  0x84, 0x83, 0x85, 0x8d, 0xff, 0x80, 'G'};
  const std::vector<ScanPath> paths = AvailableScanPaths();
  ASSERT_EQ(paths.front(), ScanPath::kPlain);
  for (int round = 0; round < 300; ++round) {
    const std::size_t words = 1 + random() % 40;
    std::string data(words * 64 + kScanOverhang, '\0');
    for (char& c : data) c = static_cast<char>(alphabet[random() % std::size(alphabet)]);
    const std::size_t from = random() % words;
    const std::vector<std::uint64_t> want = ReferenceScan(data, from, words);
    for (ScanPath path : paths) {
      SCOPED_TRACE(testing::Message() << "round " << round << " path " << static_cast<int>(path));
      ScopedScanPathForTesting scoped(path);
      EXPECT_EQ(ActiveScanPath(), path);
      EXPECT_EQ(RunScan(data, from, words), want);
    }
  }
}

TEST(ScanWordsTest, WidestPathOfTheCpuIsChosen) {
  EXPECT_EQ(ActiveScanPath(), AvailableScanPaths().back());
#if defined(__x86_64__)
  EXPECT_GE(AvailableScanPaths().size(), 2u);  // SSE2 at least
#endif
}

}  // namespace
