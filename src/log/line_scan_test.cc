#include "log/line_scan.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

// The masks of the words scanned; the candidates of the listed words only,
// as the others are not written.
struct Scan {
  std::vector<std::uint64_t> ends, candidates;
  std::vector<std::uint32_t> listed;
  bool operator==(const Scan&) const = default;
};

// Byte by byte, as the masks are defined.
Scan ReferenceScan(const std::string& data, std::size_t from, std::size_t to) {
  Scan scan;
  for (std::size_t w = from; w < to; ++w) {
    std::uint64_t e = 0, c = 0;
    for (unsigned i = 0; i < 64; ++i) {
      const unsigned char b = static_cast<unsigned char>(data[w * 64 + i]);
      if (b <= 0x0d) e |= std::uint64_t{1} << i;
      if (b == 0x84 && data[w * 64 + i + 5] == 'n') c |= std::uint64_t{1} << i;
    }
    scan.ends.push_back(e);
    if (c != 0) {
      scan.candidates.push_back(c);
      scan.listed.push_back(static_cast<std::uint32_t>(w));
    }
  }
  return scan;
}

Scan RunScan(const std::string& data, std::size_t from, std::size_t to) {
  std::vector<std::uint64_t> ends(to), candidates(to);
  std::vector<std::uint32_t> listed(to - from + 1, 0xffffffffu);
  const std::size_t count =
      ScanWords(data.data(), from, to, ends.data(), candidates.data(), listed.data());
  EXPECT_LE(count, to - from);
  EXPECT_EQ(listed[count], 0xffffffffu);  // nothing written behind the count
  Scan scan;
  scan.ends.assign(ends.begin() + from, ends.end());
  scan.listed.assign(listed.begin(), listed.begin() + count);
  for (std::uint32_t w : scan.listed) scan.candidates.push_back(candidates[w]);
  return scan;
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
    const Scan want = ReferenceScan(data, from, words);
    for (ScanPath path : paths) {
      SCOPED_TRACE(testing::Message() << "round " << round << " path " << static_cast<int>(path));
      ScopedScanPathForTesting scoped(path);
      EXPECT_EQ(ActiveScanPath(), path);
      EXPECT_TRUE(RunScan(data, from, words) == want);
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
