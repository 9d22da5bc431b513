// The line cutter and the judge on any bytes. The log is cut once as a whole
// and once as the reader sees it, a few bytes per read in a small buffer;
// both must give the same lines, each one within the rules of a cut. The
// lines passed over as plain, under every scan path, must be plain.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_check.h"
#include "log/line.h"
#include "log/line_scan.h"

namespace {

bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }

// What every cut of `data` must satisfy.
void CheckCut(std::string_view data, bool atEnd, const LineCut& cut) {
  if (cut.needMore) {
    FUZZ_CHECK(!atEnd);
    FUZZ_CHECK(data.size() < kLineLookahead);
    FUZZ_CHECK(cut.length == 0 && cut.consumed == 0);
    return;
  }
  FUZZ_CHECK(cut.length <= kMaxLineLength);
  FUZZ_CHECK(cut.length <= cut.consumed && cut.consumed <= cut.length + 2);
  FUZZ_CHECK(cut.consumed <= data.size());
  FUZZ_CHECK(cut.consumed > 0 || data.empty());
  const std::string_view line = data.substr(0, cut.length);
  FUZZ_CHECK(line.find_first_of("\r\n") == std::string_view::npos);
  if (cut.consumed > cut.length) FUZZ_CHECK(IsLineEnd(data[cut.length]));
  if (cut.consumed == cut.length + 2) FUZZ_CHECK(data[cut.length + 1] == '\n');
  // Without an end character only a full line, or the file's last bytes.
  if (cut.consumed == cut.length)
    FUZZ_CHECK(cut.length == kMaxLineLength || (atEnd && cut.length == data.size()));
  // An end character followed by LF takes the LF too, once it is known.
  if (cut.consumed == cut.length + 1 && cut.consumed < data.size())
    FUZZ_CHECK(data[cut.consumed] != '\n');
}

void CheckJudge(std::string_view line) {
  const bool wellFormed = line.size() >= 6 && line[2] == '.' && line[5] == '.';
  FUZZ_CHECK(IsWellFormed(line) == wellFormed);
  FUZZ_CHECK(HasCallEndMarker(line) == (line.find(kCallEndMarker) != std::string_view::npos));
}

std::vector<std::string> CutWhole(std::string_view data) {
  std::vector<std::string> lines;
  while (!data.empty()) {
    const LineCut cut = CutLine(data, true);
    CheckCut(data, true, cut);
    const std::string_view line = data.substr(0, cut.length);
    CheckJudge(line);
    lines.emplace_back(line);
    data.remove_prefix(cut.consumed);
  }
  const LineCut last = CutLine(data, true);
  FUZZ_CHECK(!last.needMore && last.consumed == 0 && last.length == 0);
  return lines;
}

// The reader's way: unread bytes move to the front, a read fills behind them.
// `capacity` must hold the lookahead; `seed` chooses the sizes of the reads.
std::vector<std::string> CutInReads(std::string_view file, std::size_t capacity,
                                    std::uint32_t seed) {
  std::vector<std::string> lines;
  auto buffer = std::make_unique<char[]>(capacity);
  std::size_t begin = 0, end = 0, offset = 0;
  bool atEnd = false;
  auto refill = [&] {
    const std::size_t unread = end - begin;
    std::memmove(buffer.get(), buffer.get() + begin, unread);
    begin = 0;
    end = unread;
    seed = seed * 1103515245u + 12345u;
    const std::size_t room = capacity - end;
    std::size_t want = 1 + (seed >> 16) % room;
    if (want > file.size() - offset) want = file.size() - offset;
    if (want == 0) {
      atEnd = true;
      return;
    }
    std::memcpy(buffer.get() + end, file.data() + offset, want);
    offset += want;
    end += want;
  };
  for (;;) {
    if (begin == end && !atEnd) refill();
    if (begin == end && atEnd) break;
    for (;;) {
      const std::string_view data(buffer.get() + begin, end - begin);
      const LineCut cut = CutLine(data, atEnd);
      CheckCut(data, atEnd, cut);
      if (!cut.needMore) {
        lines.emplace_back(data.substr(0, cut.length));
        begin += cut.consumed;
        break;
      }
      FUZZ_CHECK(end - begin < capacity);  // room for the read that decides
      refill();
    }
  }
  return lines;
}

// Passing over plain lines, as the reader does: every line passed over
// must be well formed, shorter than the cut and free of the marker, and
// counted; every line cut must be the line CutLine cuts; the line it stops
// before is cut and passed by hand.
void CheckSkip(std::string_view file, const std::vector<std::string>& whole) {
  std::size_t pos = 0, line = 0;
  ScanBatch batch;
  // The plain lines from pos to `to`, `count` of them.
  auto passPlain = [&](std::size_t to, std::size_t count) {
    const std::size_t lineBefore = line;
    for (; pos < to; ++line) {
      FUZZ_CHECK(line < whole.size());
      FUZZ_CHECK(IsWellFormed(whole[line]) && !HasCallEndMarker(whole[line]));
      FUZZ_CHECK(whole[line].size() < kMaxLineLength);
      pos += CutLine(file.substr(pos), true).consumed;
    }
    FUZZ_CHECK(pos == to);
    FUZZ_CHECK(count == line - lineBefore);
  };
  while (pos < file.size()) {
    SkipPlainLines(file.data(), file.size(), pos, kMaxLineLength, batch);
    FUZZ_CHECK(batch.size <= ScanBatch::kCapacity);
    for (std::size_t i = 0; i < batch.size; ++i) {
      const ScannedLine& got = batch.lines[i];
      passPlain(got.start, got.passedBefore);
      const LineCut cut = CutLine(file.substr(pos), true);
      FUZZ_CHECK(got.length == cut.length && got.consumed == cut.consumed);
      FUZZ_CHECK(line < whole.size() && whole[line] == file.substr(pos, cut.length));
      pos += cut.consumed;
      ++line;
    }
    passPlain(batch.stop, batch.passedBehind);
    FUZZ_CHECK(batch.stop <= batch.clearTo && batch.clearTo <= file.size());
    FUZZ_CHECK(file.substr(batch.stop, batch.clearTo - batch.stop).find_first_of("\r\n") ==
               std::string_view::npos);
    if (pos == file.size()) break;
    if (batch.size == ScanBatch::kCapacity) continue;  // stopped for a full batch only
    pos += CutLine(file.substr(pos), true).consumed;
    ++line;
  }
  FUZZ_CHECK(line == whole.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::size_t capacity = kLineLookahead + data[0] % 64;
  const std::uint32_t seed = data[1];
  // The bytes of the log in an allocation of their own size, so that a read
  // beyond them is caught.
  const std::size_t n = size - 2;
  auto log = std::make_unique<char[]>(n == 0 ? 1 : n);
  if (n != 0) std::memcpy(log.get(), data + 2, n);
  const std::string_view file(log.get(), n);

  const std::vector<std::string> whole = CutWhole(file);
  FUZZ_CHECK(CutInReads(file, capacity, seed) == whole);
  for (ScanPath path : AvailableScanPaths()) {
    ScopedScanPathForTesting scoped(path);
    CheckSkip(file, whole);
  }
  return 0;
}
