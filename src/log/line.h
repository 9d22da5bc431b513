#ifndef KOSTBUCH_LOG_LINE_H_
#define KOSTBUCH_LOG_LINE_H_

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>

#include "log/line_scan.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

/// Cutting the log's bytes into lines, and judging a line. Pure functions
/// over bytes: no I/O. They run for every line of the log, so they are
/// defined here, where the reader can inline them.

/// A line holds at most this many bytes; a longer run is cut there.
inline constexpr std::size_t kMaxLineLength = 255;

/// Bytes a buffer must hold so that CutLine can always decide a line:
/// a full line, its end character and a line feed behind it.
inline constexpr std::size_t kLineLookahead = kMaxLineLength + 2;

/// The call-end marker, code page 850 ("ä" is 0x84).
inline constexpr std::string_view kCallEndMarker = "Gespr\x84" "chsende";
inline constexpr std::size_t kMarkerUmlaut = 5;  // index of the 0x84 in the marker

struct LineCut {
  std::size_t length = 0;    // bytes of the line, end characters excluded
  std::size_t consumed = 0;  // bytes the line takes from the data
  bool needMore = false;     // undecided: more data of the file is needed
  std::size_t markerFrom = 0;  // no call-end marker's 0x84 stands in front of this index
};

namespace line_detail {

#if defined(__SSE2__)

inline __m128i Load16(const char* p) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

inline unsigned EndMask(__m128i v) {
  return static_cast<unsigned>(_mm_movemask_epi8(
      _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('\r')), _mm_cmpeq_epi8(v, _mm_set1_epi8('\n')))));
}

inline unsigned ByteMask(__m128i v, char c) {
  return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8(c))));
}

// Index of the first CR or LF among the first `limit` bytes, or limit. CR
// and LF are found in one pass, 16 bytes a step.
inline std::size_t FindLineEnd(const char* p, std::size_t limit) {
  std::size_t i = 0;
  for (; i + 16 <= limit; i += 16) {
    const unsigned ends = EndMask(Load16(p + i));
    if (ends != 0) return i + static_cast<std::size_t>(std::countr_zero(ends));
  }
  if (i == limit) return limit;
  if (limit >= 16) {
    // The rest, by one step that ends at the limit; the bytes it repeats
    // were found free of ends and are shifted out.
    const std::size_t from = limit - 16;
    const unsigned ends = EndMask(Load16(p + from)) >> (i - from);
    return ends != 0 ? i + static_cast<std::size_t>(std::countr_zero(ends)) : limit;
  }
  // Fewer than 16 bytes in all: only at the very end of a file.
  for (; i < limit; ++i)
    if (p[i] == '\r' || p[i] == '\n') break;
  return i;
}

// Index of the first `c` among n bytes, or n.
inline std::size_t FindByte(const char* p, std::size_t n, char c) {
  std::size_t i = 0;
  for (; i + 16 <= n; i += 16) {
    const unsigned hits = ByteMask(Load16(p + i), c);
    if (hits != 0) return i + static_cast<std::size_t>(std::countr_zero(hits));
  }
  if (i == n) return n;
  if (n >= 16) {
    const std::size_t from = n - 16;
    const unsigned hits = ByteMask(Load16(p + from), c) >> (i - from);
    return hits != 0 ? i + static_cast<std::size_t>(std::countr_zero(hits)) : n;
  }
  for (; i < n; ++i)
    if (p[i] == c) return i;
  return n;
}

#else  // !__SSE2__

// Portable: memchr for LF, then for CR only in front of it.
inline std::size_t FindLineEnd(const char* p, std::size_t limit) {
  std::size_t end = limit;
  if (limit != 0) {
    if (const void* lf = std::memchr(p, '\n', limit))
      end = static_cast<std::size_t>(static_cast<const char*>(lf) - p);
    if (end != 0) {
      if (const void* cr = std::memchr(p, '\r', end))
        end = static_cast<std::size_t>(static_cast<const char*>(cr) - p);
    }
  }
  return end;
}

inline std::size_t FindByte(const char* p, std::size_t n, char c) {
  const void* hit = n != 0 ? std::memchr(p, c, n) : nullptr;
  return hit != nullptr ? static_cast<std::size_t>(static_cast<const char*>(hit) - p) : n;
}

#endif  // __SSE2__

// The two bytes at p as one number, first byte lowest.
inline std::uint16_t Load2(const char* p) {
  if constexpr (std::endian::native == std::endian::little) {
    std::uint16_t v;
    std::memcpy(&v, p, 2);
    return v;
  } else {
    const unsigned char* u = reinterpret_cast<const unsigned char*>(p);
    return static_cast<std::uint16_t>(u[0] | u[1] << 8);
  }
}
inline constexpr std::uint16_t kCrLf = '\r' | '\n' << 8;

// The 0x84 at index u of the line is the marker's.
inline bool MarkerAround(std::string_view line, std::size_t u) {
  // Two 8-byte compares: the marker's first eight bytes, then its last eight.
  static_assert(kCallEndMarker.size() == 13 && kMarkerUmlaut == 5);
  return u >= kMarkerUmlaut && u + 8 <= line.size() &&
         std::memcmp(line.data() + u - kMarkerUmlaut, kCallEndMarker.data(), 8) == 0 &&
         std::memcmp(line.data() + u, kCallEndMarker.data() + kMarkerUmlaut, 8) == 0;
}

}  // namespace line_detail

/// Cuts the next line from the front of `data`. The first CR or LF within
/// the first `maxLength` bytes (255 unless asked otherwise) ends the line,
/// a LF directly behind it is taken too; without one, `maxLength` bytes are
/// the line. `atEnd`: the file has nothing beyond `data`, so a last line
/// needs no end character. Ctrl-Z is an ordinary byte. With empty data at
/// the end, the cut is empty (consumed 0).
inline LineCut CutLine(std::string_view data, bool atEnd,
                       std::size_t maxLength = kMaxLineLength) {
  const std::size_t limit = data.size() < maxLength ? data.size() : maxLength;
  const std::size_t end = line_detail::FindLineEnd(data.data(), limit);
  if (end < limit) {
    if (end + 1 < data.size()) return {end, end + 1 + (data[end + 1] == '\n' ? 1u : 0u), false};
    if (atEnd) return {end, end + 1, false};
    return {0, 0, true};  // the byte behind the end character is unknown
  }
  if (limit == maxLength || atEnd) return {limit, limit, false};
  return {0, 0, true};
}

/// Third and sixth byte are dots; a shorter line is not well formed.
inline bool IsWellFormed(std::string_view line) {
  return line.size() >= 6 && line[2] == '.' && line[5] == '.';
}

/// The line holds the call-end marker, byte for byte. `from`: no marker's
/// 0x84 stands in front of this index, so the search starts there.
inline bool HasCallEndMarker(std::string_view line, std::size_t from = 0) {
  // The 0x84 is rare in the log, unlike the "G": look for it, then compare
  // the bytes around it.
  constexpr std::size_t m = kCallEndMarker.size();
  if (line.size() < m) return false;
  const std::size_t last = line.size() - m + kMarkerUmlaut;  // last place of a marker's 0x84
  for (std::size_t i = from < kMarkerUmlaut ? kMarkerUmlaut : from; i <= last; ++i) {
    i += line_detail::FindByte(line.data() + i, last + 1 - i, '\x84');
    if (i > last) return false;
    if (line_detail::MarkerAround(line, i)) return true;
  }
  return false;
}

/// The marks of a buffer, found 64 bytes at a time ahead of the lines that
/// are cut: bit i of the map is set when byte i is CR or LF (or another
/// control byte up to CR, passed over when cutting), or when it may be the
/// 0x84 of a call-end marker (a 0x84 with "n" five bytes behind it, as in
/// "Gesprächsende"). A line's end is its first mark unless the line holds
/// something to look at. The words are scanned by ScanWords, with the
/// widest vector unit the CPU has.
class LineMap {
 public:
  /// Takes data[0, size) to map; the data must not change while the map
  /// is used.
  void Reset(const char* data, std::size_t size) {
    data_ = data;
    mapped_ = 0;
    // A word takes its 64 bytes and the few behind them (the "n").
    words_ = size >= 64 + kScanOverhang ? (size - kScanOverhang) / 64 : 0;
    if (capacity_ < words_ + 1) {
      marks_ = std::make_unique_for_overwrite<std::uint64_t[]>(words_ + 1);
      capacity_ = words_ + 1;
    }
    marks_[0] = ~std::uint64_t{0};
  }

  /// The line starting at `start` lies in mapped bytes with its end and the
  /// LF behind, mapping more when needed: Cut may be used.
  bool Covers(std::size_t start) {
    if (start + kLineLookahead <= mapped_ * 64) [[likely]] return true;
    if (mapped_ == words_) return false;
    // A few kilobytes ahead: they are still in the cache when cut.
    const std::size_t upTo = start / 64 + kWordsAhead < words_ ? start / 64 + kWordsAhead : words_;
    ScanWords(data_, mapped_, upTo, marks_.get());
    mapped_ = upTo;
    // Behind the mapped words, a word of marks: a search for the next mark
    // always ends, at the latest at the first byte not mapped.
    marks_[mapped_] = ~std::uint64_t{0};
    return start + kLineLookahead <= mapped_ * 64;
  }

  /// CutLine of the data from `start`, which Covers, with the cut's
  /// markerFrom. With a `maxLength` beyond kMaxLineLength the line may run
  /// past the mapped bytes: then the cut asks for more (needMore), to be
  /// cut by CutLine.
  LineCut Cut(std::size_t start, std::size_t maxLength = kMaxLineLength) const {
    // The marks in the 128 bytes from `start`, taken without a branch: lines
    // are around 80 bytes, and whether one ends in the first 64 is chance.
    const std::size_t w = start / 64;
    const unsigned b = static_cast<unsigned>(start % 64);
    const std::uint64_t e0 = marks_[w], e1 = marks_[w + 1], e2 = marks_[w + 2];
    const std::uint64_t low = (e0 >> b) | ((e1 << 1) << (63 - b));
    const std::uint64_t high = (e1 >> b) | ((e2 << 1) << (63 - b));
    const unsigned inLow = static_cast<unsigned>(std::countr_zero(low));  // 64: none
    const unsigned inHigh = static_cast<unsigned>(std::countr_zero(high));
    const std::size_t length = inLow + (inHigh & (0u - (inLow >> 6)));
    const std::size_t end = start + length;
    if (length >= 128 || (data_[end] != '\r' && data_[end] != '\n')) [[unlikely]]
      return LongCut(start, maxLength);
    // The first mark ends the line: nothing in it may be a marker.
    return {length, length + 1 + (data_[end + 1] == '\n' ? 1u : 0u), false, length};
  }

  /// From `start`, passes over the lines that need no look: well formed
  /// (IsWellFormed) and surely without the call-end marker. Stops before any
  /// other line, or one whose end is not in the bytes that can be mapped;
  /// adds the lines passed to `count` and returns where it stopped.
  std::size_t SkipPlain(std::size_t start, std::size_t maxLength, std::size_t& count) {
    // The usual cut length as a constant: the loop has one register fewer
    // to keep.
    if (maxLength == kMaxLineLength) return SkipPlainWithin<kMaxLineLength - 6>(start, 0, count);
    return SkipPlainWithin<0>(start, maxLength > 6 ? maxLength - 6 : 0, count);
  }

 private:
  static constexpr std::size_t kWordsAhead = 256;  // 16 KiB

  // SkipPlain with span = maxLength - 6 (0 for a maxLength up to 6), taken
  // from kSpan unless that is 0.
  template <std::size_t kSpan>
  std::size_t SkipPlainWithin(std::size_t start, std::size_t runtimeSpan, std::size_t& count) {
    std::size_t passed = 0;
    // 6 <= length < maxLength in one unsigned compare: length - 6 < span.
    const std::size_t span = kSpan != 0 ? kSpan : runtimeSpan;
    const char* const data = data_;
    while (start + kLineLookahead <= mapped_ * 64 || Covers(start)) {
      const std::size_t limit = mapped_ * 64;
      // Line by line through the marks: the next mark at or behind `start`
      // ends a plain line, which most lines of a log are.
      const std::uint64_t* word = marks_.get() + start / 64;
      std::size_t base = start & ~std::size_t{63};  // byte of the word's bit 0
      std::uint64_t bits = *word & (~std::uint64_t{0} << (start % 64));
      for (;;) {
        if (bits == 0) {
        next_word:  // the word behind the mapped ones ends this
          do {
            bits = *++word;
            base += 64;
          } while (bits == 0);
        }
        // bits is not 0 here: the count needs no test for it.
        const std::size_t end = base + static_cast<unsigned>(__builtin_ctzll(bits));
        // The mapped words leave bytes behind them, so end + 1 is in the data.
        if (end - start - 6 < span && data[start + 2] == '.' && data[start + 5] == '.' &&
            line_detail::Load2(data + end) == line_detail::kCrLf) [[likely]] {
          start = end + 2;
          ++passed;
          bits &= bits - 1;  // the CR
          bits &= bits - 1;  // the LF, unless it is bit 0 of the next word
          if (bits != 0) continue;
          goto next_word;
        }
        if (end >= limit) break;  // not mapped yet
        if (end < start) {  // a LF taken with the end before it
          bits &= bits - 1;
          continue;
        }
        if (end - start - 6 >= span) goto stop;  // too short, or a line to be cut
        if (data[start + 2] != '.' || data[start + 5] != '.') goto stop;
        if (data[end] != '\n' && data[end] != '\r')
          goto stop;  // a possible marker, or a control byte that ends no line
        // An end other than CR LF; a LF behind it is passed as the next
        // mark, being in front of `start`.
        start = end + 1 + (data[end + 1] == '\n' ? 1u : 0u);
        ++passed;
        bits &= bits - 1;
      }
      // The line's end lies past the mapped words: map more, unless the
      // line is long enough to be cut anyway.
      if (start + kLineLookahead <= mapped_ * 64) break;
    }
  stop:
    count += passed;
    return start;
  }

  // Cut for a line longer than 127 bytes, or one with a mark that is no
  // end: a control byte, or a possible marker.
  LineCut LongCut(std::size_t start, std::size_t maxLength) const {
    std::size_t w = start / 64;
    std::uint64_t bits = marks_[w] >> (start % 64);
    std::size_t base = start;  // byte of bit 0
    std::size_t end;
    std::size_t firstMark = kWholeLine;
    for (;;) {
      while (bits == 0) {
        base = ++w * 64;
        if (base - start >= maxLength)
          return {maxLength, maxLength, false, MarkerFrom(firstMark, start, maxLength)};
        // Past the mapped bytes only a line that is never cut can go.
        if (w >= mapped_) return {0, 0, true};
        bits = marks_[w];
      }
      end = base + static_cast<std::size_t>(std::countr_zero(bits));
      if (data_[end] == '\r' || data_[end] == '\n') break;
      if (firstMark == kWholeLine) firstMark = end;
      bits &= bits - 1;
    }
    const std::size_t length = end - start;
    if (length >= maxLength)
      return {maxLength, maxLength, false, MarkerFrom(firstMark, start, maxLength)};
    // The mapped words leave bytes behind them, so end + 1 is in the data.
    return {length, length + 1 + (data_[end + 1] == '\n' ? 1u : 0u), false,
            MarkerFrom(firstMark, start, length)};
  }

  static constexpr std::size_t kWholeLine = ~std::size_t{0};

  // Index in the line of its first mark that is no end, or `length`.
  static std::size_t MarkerFrom(std::size_t mark, std::size_t start, std::size_t length) {
    return mark != kWholeLine && mark - start < length ? mark - start : length;
  }

  const char* data_ = nullptr;
  std::size_t words_ = 0;   // 64-byte words that can be mapped
  std::size_t mapped_ = 0;  // words mapped so far
  std::size_t capacity_ = 0;
  std::unique_ptr<std::uint64_t[]> marks_;  // bit i: byte i is a mark
};

#endif  // KOSTBUCH_LOG_LINE_H_
