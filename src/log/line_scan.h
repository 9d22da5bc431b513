#ifndef KOSTBUCH_LOG_LINE_SCAN_H_
#define KOSTBUCH_LOG_LINE_SCAN_H_

#include <cstddef>
#include <cstdint>
#include <vector>

#include "log/line.h"

/// Passing over the lines of a log that need no look, the reading run's
/// main work: one pass over the bytes in 64-byte words, with the widest
/// vector unit the CPU has, chosen once at run time. Every path passes over
/// exactly the same lines.

/// Bytes behind a word that its test reads (the "n" of a possible marker).
inline constexpr std::size_t kScanOverhang = 5;

/// A line a passing stopped at and cut as CutLine cuts it, and the plain
/// lines it passed over in front of it.
struct ScannedLine {
  std::size_t start = 0;     // its first byte
  std::size_t length = 0;    // bytes of the line, end characters excluded
  std::size_t consumed = 0;  // bytes it takes from the data
  std::size_t passedBefore = 0;
  /// Well formed (IsWellFormed) and ended by the call-end marker, as the
  /// log writes a call line: the reader need not look again.
  bool callEnd = false;
};

/// What one passing found: the lines it cut, in order, then the plain
/// lines passed behind the last of them, and where it stopped at last.
struct ScanBatch {
  static constexpr std::size_t kCapacity = 32;
  ScannedLine lines[kCapacity];
  std::size_t size = 0;          // lines cut
  std::size_t passedBehind = 0;  // plain lines passed behind the last line cut
  /// The first byte of the line it stopped before without cutting it (its
  /// end not in the words read, or a line to be cut at maxLength), or the
  /// byte behind the last line cut when the batch is full.
  std::size_t stop = 0;
  /// data[stop, clearTo) holds no CR or LF, so a search for the end of the
  /// line at `stop` may begin at clearTo.
  std::size_t clearTo = 0;
};

/// From `start`, the first byte of a line in data[0, size), passes over the
/// lines that are well formed (IsWellFormed), shorter than `maxLength`,
/// ended by CR, LF or CR LF (as CutLine ends them by `ends`) and surely
/// without the call-end marker, in code page 850 or in UTF-8. Any other
/// line whose end lies in the words it may read (the 64-byte words from
/// data[0] that have kScanOverhang bytes behind them within `size`) and
/// within `maxLength` bytes is cut into `batch`, and the passing goes on
/// behind it until the batch is full; it stops before a line it cannot cut.
void SkipPlainLines(const char* data, std::size_t size, std::size_t start, std::size_t maxLength,
                    ScanBatch& batch, LineEnds ends = LineEnds::kKostbuch);

enum class ScanPath { kPlain, kSse2, kAvx2 };

/// The path SkipPlainLines takes.
ScanPath ActiveScanPath();

/// Every path this CPU can run, the plain one first.
std::vector<ScanPath> AvailableScanPaths();

/// Test seam: SkipPlainLines takes `path` (one of AvailableScanPaths) from
/// now on.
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
