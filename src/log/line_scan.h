#ifndef KOSTBUCH_LOG_LINE_SCAN_H_
#define KOSTBUCH_LOG_LINE_SCAN_H_

#include <cstddef>
#include <cstdint>
#include <vector>

/// The scan under the map of line ends: one pass over 64-byte words of log
/// bytes giving one bit mask per word. The widest vector unit the CPU has
/// is chosen once, at run time; every path gives the same masks.

/// Bytes a word's marker test reads behind the word.
inline constexpr std::size_t kScanOverhang = 5;

enum class ScanPath { kPlain, kSse2, kAvx2 };

/// For words [from, to) of `data` (word w is data[64 w, 64 w + 64); the
/// bytes up to 64 to + kScanOverhang must be readable): bit i of marks[w]
/// is set when byte 64 w + i is at most CR (0x0d), or is 0x84 with "n" five
/// bytes behind it, as in the call-end marker.
void ScanWords(const char* data, std::size_t from, std::size_t to, std::uint64_t* marks);

/// The path ScanWords takes.
ScanPath ActiveScanPath();

/// Every path this CPU can run, the plain one first.
std::vector<ScanPath> AvailableScanPaths();

/// Test seam: ScanWords takes `path` (one of AvailableScanPaths) from now on.
void ForceScanPathForTesting(ScanPath path);

/// Test seam: ForceScanPathForTesting for a scope, the path before restored.
class ScopedScanPathForTesting {
 public:
  explicit ScopedScanPathForTesting(ScanPath path) : before_(ActiveScanPath()) {
    ForceScanPathForTesting(path);
  }
  ~ScopedScanPathForTesting() { ForceScanPathForTesting(before_); }
  ScopedScanPathForTesting(const ScopedScanPathForTesting&) = delete;
  ScopedScanPathForTesting& operator=(const ScopedScanPathForTesting&) = delete;

 private:
  ScanPath before_;
};

#endif  // KOSTBUCH_LOG_LINE_SCAN_H_
