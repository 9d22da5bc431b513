#ifndef KOSTBUCH_LOG_LINE_H_
#define KOSTBUCH_LOG_LINE_H_

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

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

/// The same marker in a line that went through a UTF-8 editor ("ä" is C3 A4).
inline constexpr std::string_view kUtf8CallEndMarker = "Gespr\xC3\xA4" "chsende";

/// Which bytes end a line: CR, LF or CR LF in both. kKostbuch takes a LF
/// directly behind a LF with it, the way kostbuch reads its logs;
/// kEditor ends a line at each LF, as an editor and grep -n count them.
enum class LineEnds { kKostbuch, kEditor };

struct LineCut {
  std::size_t length = 0;    // bytes of the line, end characters excluded
  std::size_t consumed = 0;  // bytes the line takes from the data
  bool needMore = false;     // undecided: more data of the file is needed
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
/// the end, the cut is empty (consumed 0). `from`: data[0, from) is known to
/// hold no CR or LF, so the search begins there. With kEditor, only CR
/// takes the LF behind it.
inline LineCut CutLine(std::string_view data, bool atEnd,
                       std::size_t maxLength = kMaxLineLength, std::size_t from = 0,
                       LineEnds ends = LineEnds::kKostbuch) {
  const std::size_t limit = data.size() < maxLength ? data.size() : maxLength;
  if (from > limit) from = limit;
  const std::size_t end = from + line_detail::FindLineEnd(data.data() + from, limit - from);
  if (end < limit) {
    if (end + 1 < data.size()) {
      const bool takeLf = data[end + 1] == '\n' && (ends == LineEnds::kKostbuch || data[end] == '\r');
      return {end, end + 1 + (takeLf ? 1u : 0u), false};
    }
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

/// The line holds the call-end marker, byte for byte.
inline bool HasCallEndMarker(std::string_view line) {
  // The 0x84 is rare in the log, unlike the "G": look for it, then compare
  // the bytes around it.
  constexpr std::size_t m = kCallEndMarker.size();
  if (line.size() < m) return false;
  const std::size_t last = line.size() - m + kMarkerUmlaut;  // last place of a marker's 0x84
  // A call-end line of the log ends with the marker: that place first.
  if (line_detail::MarkerAround(line, last)) return true;
  for (std::size_t i = kMarkerUmlaut; i <= last; ++i) {
    i += line_detail::FindByte(line.data() + i, last + 1 - i, '\x84');
    if (i > last) return false;
    if (line_detail::MarkerAround(line, i)) return true;
  }
  return false;
}

/// The line holds the call-end marker in UTF-8.
inline bool HasUtf8CallEndMarker(std::string_view line) {
  // As HasCallEndMarker: the A4 of its "ä" is rarer than the "G". Two
  // 8-byte compares take the 14 bytes around it.
  constexpr std::string_view marker = kUtf8CallEndMarker;
  constexpr std::size_t umlaut = 6;  // index of the A4
  static_assert(marker.size() == 14 && marker[umlaut] == '\xA4');
  if (line.size() < marker.size()) return false;
  const std::size_t last = line.size() - marker.size() + umlaut;
  for (std::size_t i = umlaut; i <= last; ++i) {
    i += line_detail::FindByte(line.data() + i, last + 1 - i, '\xA4');
    if (i > last) return false;
    if (std::memcmp(line.data() + i - umlaut, marker.data(), 8) == 0 &&
        std::memcmp(line.data() + i, marker.data() + umlaut, 8) == 0)
      return true;
  }
  return false;
}

#endif  // KOSTBUCH_LOG_LINE_H_
