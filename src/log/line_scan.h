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

/// Which call-end markers a line may hold unseen by the passing: the code
/// page 850 one, or that one and its UTF-8 form.
enum class CallMarkers { kCp850, kCp850AndUtf8 };

/// From `start`, the first byte of a line in data[0, size), passes over the
/// lines that are well formed (IsWellFormed), shorter than `maxLength`,
/// ended by CR, LF or CR LF (as CutLine ends them by `ends`) and surely
/// without the call-end marker, in code page 850 or in UTF-8. Stops before
/// any other line, and before one whose end
/// is not in the words it may read: the 64-byte words from data[0] that
/// have kScanOverhang bytes behind them within `size`. Adds the lines passed
/// to `count`; returns where it stopped. `clearTo`: the bytes from there to
/// this index hold no CR or LF, so a search for the stopped line's end may
/// begin there.
std::size_t SkipPlainLines(const char* data, std::size_t size, std::size_t start,
                           std::size_t maxLength, std::size_t& count, std::size_t& clearTo,
                           LineEnds ends = LineEnds::kKostbuch,
                           CallMarkers markers = CallMarkers::kCp850);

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
