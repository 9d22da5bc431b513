#include "log/line_scan.h"

#include <bit>
#include <cstring>

#include "log/bytes.h"

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#define KOSTBUCH_SCAN_X86 1
#include <immintrin.h>
#endif

namespace {

constexpr std::uint16_t kCrLf = '\r' | '\n' << 8;

// The call-end marker's first eight bytes and its last eight, as Load8
// reads them.
constexpr std::uint64_t kMarkerHead = WordOf(kCallEndMarker.substr(0, 8));
constexpr std::uint64_t kMarkerTail = WordOf(kCallEndMarker.substr(kMarkerUmlaut, 8));
static_assert(kCallEndMarker.size() == kMarkerUmlaut + 8);

#if defined(KOSTBUCH_SCAN_X86) && defined(__x86_64__)
// The index of the lowest set bit of bits != 0: one tzcnt (a bsf where the
// CPU has no BMI, with the same result), without the zeroing of its target
// that the compiler puts in front for CPUs whose tzcnt waits on the old
// value, since each line passed costs it.
[[gnu::always_inline]] inline std::size_t LowestBit(std::uint64_t bits) {
  std::uint64_t index;
  asm("tzcnt %1, %0" : "=r"(index) : "r"(bits) : "cc");
  return index;
}
#else
[[gnu::always_inline]] inline std::size_t LowestBit(std::uint64_t bits) {
  return static_cast<unsigned>(__builtin_ctzll(bits));
}
#endif

// Where a passing stands: the word at `base` with its marks not yet taken,
// the line that begins at least - 6, and the plain lines passed since the
// last line cut.
struct Cursor {
  std::size_t base;
  std::uint64_t bits;
  std::size_t least;
  std::size_t passed;
};

// Adds a cut line to the batch; true when the batch is full with it.
[[gnu::always_inline]] inline bool AddLine(ScanBatch& batch, const ScannedLine& line) {
  batch.lines[batch.size++] = line;
  return batch.size == ScanBatch::kCapacity;
}

// The line at cursor.least - 6, whose first mark is at `end`, for the
// reader: cut into the batch when its end, the first CR or LF among the
// marks from there, is in the words below `limit` and within maxLength,
// and the cursor moved behind it. False when the passing stops: before the
// line, or behind it with the batch full. Out of the passing's loop, which
// then keeps its registers for the plain lines.
template <typename Marks>
[[gnu::noinline]] bool CutForReader(const Marks& marks, const char* data, std::size_t limit,
                                    std::size_t maxLength, bool lfPairs, std::size_t end,
                                    Cursor& cursor, ScanBatch& batch) {
  const std::size_t lineStart = cursor.least - 6;
  std::size_t base = cursor.base;
  std::uint64_t bits = cursor.bits;
  while (data[end] != '\r' && data[end] != '\n') {
    bits &= bits - 1;
    while (bits == 0) {
      base += 64;
      if (base >= limit) {
        batch.clearTo = limit;
        return false;
      }
      bits = marks.Word(data + base);
    }
    end = base + static_cast<unsigned>(__builtin_ctzll(bits));
  }
  if (end - lineStart >= maxLength) {  // CutLine cuts it at maxLength
    batch.clearTo = end;
    return false;
  }
  const std::size_t next =
      end + 1 + (data[end + 1] == '\n' && (lfPairs || data[end] == '\r') ? 1u : 0u);
  bits &= bits - 1;  // its end; a LF taken with it is passed as the next mark
  const bool full = AddLine(batch, {lineStart, end - lineStart, next - lineStart, cursor.passed});
  cursor = {base, bits, next + 6, 0};
  if (full) batch.clearTo = next;
  return !full;
}

// The loop of every path. Bit i of a word's marks is set when byte i of the
// word is at most CR, or is at least 0x80 with "n" five bytes behind it: the
// marker's 0x84 in "Gesprächsende" and the 0xA4 of its UTF-8 form are both
// marked, and so, now and then, is another letter. Marks::Word gives them
// for the 64 bytes at p, reading kScanOverhang bytes behind. A plain line's
// end is its first mark.
template <typename Marks>
[[gnu::always_inline]] inline void SkipWith(const Marks& marks, const char* data, std::size_t size,
                                            std::size_t start, std::size_t maxLength,
                                            ScanBatch& batch, bool lfPairs) {
  // The lines passed are 6 <= length < maxLength long: length - 6 < span.
  const std::size_t span = maxLength > 6 ? maxLength - 6 : 0;
  const std::size_t limit = size >= 64 + kScanOverhang ? (size - kScanOverhang) / 64 * 64 : 0;
  batch.size = 0;
  batch.passedBehind = 0;
  batch.stop = batch.clearTo = start;
  if (start >= limit) return;
  // Lines are cut out of the loop with marks of 16-byte vectors at most: a
  // function using the 32-byte ones would clear their upper halves on
  // return, which the Windows build takes to be kept across the call.
  const typename Marks::Narrow narrow{};
  std::size_t passed = 0;
  std::size_t base = start & ~std::size_t{63};  // byte of the word's bit 0
  std::uint64_t bits = marks.Word(data + base) & (~std::uint64_t{0} << (start % 64));
  // The loop keeps the line's start as `least`, the least end a well-formed
  // line can have: start + 6. Its length test is then one subtraction.
  std::size_t least = start + 6;
  for (;;) {
    if (bits == 0) {
    nextWord:
      do {
        base += 64;
        if (base >= limit) {  // the line's end is not in the words to be read
          batch.clearTo = limit;
          goto stop;
        }
        bits = marks.Word(data + base);
      } while (bits == 0);
    }
    // bits is not 0 here: the count needs no test for it.
    const std::size_t end = base + LowestBit(bits);
    // 6 <= length < maxLength in one unsigned compare; the words leave
    // bytes behind them, so end + 1 is in the data.
    if (end - least < span && data[least - 4] == '.' && data[least - 1] == '.' &&
        Load2(data + end) == kCrLf) [[likely]] {
      least = end + 2 + 6;
      ++passed;
      bits &= bits - 1;  // the CR
      bits &= bits - 1;  // the LF, unless it is bit 0 of the next word
      if (bits != 0) continue;
      goto nextWord;
    }
    // A call-end line as the log writes it, ended by its marker and CR LF:
    // its first mark is the marker's, and the marker holds no CR or LF, so
    // the line is cut without looking at the marks behind. Its CR LF may
    // lie in the next word when that word may be read too; the marks there
    // in front of the next line are dropped. Tested before the other ends,
    // which its marker's first byte rules out: call lines are the more.
    if (end + 1 >= least && end + 8 - (least - 6) < maxLength &&
        (end + 8 - base < 64 || base + 64 < limit) &&
        Load8(data + end - kMarkerUmlaut) == kMarkerHead && Load8(data + end) == kMarkerTail &&
        Load2(data + end + 8) == kCrLf && data[least - 4] == '.' && data[least - 1] == '.') {
      const std::size_t next = end + 10;
      const bool full =
          AddLine(batch, {least - 6, next - 2 - (least - 6), next - (least - 6), passed, true});
      passed = 0;
      least = next + 6;
      if (full) {
        batch.clearTo = next;
        break;
      }
      if (next - base >= 64) {  // its CR LF or its LF ends the word
        base += 64;
        if (base >= limit) {
          batch.clearTo = limit;
          goto stop;
        }
        bits = marks.Word(data + base);
      }
      // The marks behind its LF (a LF at bit 0 of the next word is taken
      // as above).
      bits &= ~std::uint64_t{0} << (next - base);
      if (bits != 0) continue;
      goto nextWord;
    }
    if (end + 6 < least) {  // a LF taken with the end before it
      bits &= bits - 1;
      continue;
    }
    if (end - least < span && data[least - 4] == '.' && data[least - 1] == '.' &&
        (data[end] == '\n' || data[end] == '\r')) {
      // An end other than CR LF; a LF behind it that the end takes is passed
      // as the next mark, being in front of the next line.
      least = end + 1 + (data[end + 1] == '\n' && (lfPairs || data[end] == '\r') ? 1u : 0u) + 6;
      ++passed;
      bits &= bits - 1;
      continue;
    }
    // A line for the reader (too short, not well formed, to be cut, or with
    // a possible marker or another control byte).
    Cursor cursor{base, bits, least, passed};
    const bool goOn = CutForReader(narrow, data, limit, maxLength, lfPairs, end, cursor, batch);
    base = cursor.base;
    bits = cursor.bits;
    least = cursor.least;
    passed = cursor.passed;
    if (!goOn) break;
  }
stop:
  batch.passedBehind = passed;
  batch.stop = least - 6;
  if (batch.clearTo < batch.stop) batch.clearTo = batch.stop;
}

// Portable: byte by byte, for CPUs without a vector path here.
struct PlainMarks {
  using Narrow = PlainMarks;
  std::uint64_t Word(const char* p) const {
    const unsigned char* const u = reinterpret_cast<const unsigned char*>(p);
    std::uint64_t m = 0;
    for (unsigned i = 0; i < 64; ++i)
      m |= std::uint64_t{u[i] <= '\r' || (u[i] >= 0x80 && u[i + 5] == 'n')} << i;
    return m;
  }
};

void SkipPlain(const char* data, std::size_t size, std::size_t start, std::size_t maxLength,
               ScanBatch& batch, bool lfPairs) {
  const PlainMarks marks;
  SkipWith(marks, data, size, start, maxLength, batch, lfPairs);
}

#if defined(KOSTBUCH_SCAN_X86)

// The compiler may use SSE2 only where the function asks for it: a 32-bit
// build does not assume it.

// As signed bytes, those up to CR and those from 0x80 are both below 0x0E:
// one compare finds them. A byte from 0x80 without "n" five bytes behind
// keeps its top bit when the "n" test's result is cleared from it, and
// clearing that from the first result leaves the marks in the top bits.
struct Sse2Marks {
  using Narrow = Sse2Marks;
  __attribute__((target("sse2"))) Sse2Marks()
      : below(_mm_set1_epi8(0x0E)), n(_mm_set1_epi8('n')) {
    // Hidden from the compiler, the constant bytes stay in registers for
    // the whole loop instead of being made again at each word.
    asm("" : "+x"(below), "+x"(n));
  }
  __attribute__((target("sse2"))) std::uint64_t Word(const char* p) const {
    std::uint64_t m = 0;
    for (unsigned k = 0; k < 4; ++k) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k));
      const __m128i behind = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k + 5));
      const __m128i lowOrHigh = _mm_cmpgt_epi8(below, v);
      const __m128i unmarked = _mm_andnot_si128(_mm_cmpeq_epi8(behind, n), v);
      const __m128i marks = _mm_andnot_si128(unmarked, lowOrHigh);
      m |= std::uint64_t{static_cast<unsigned>(_mm_movemask_epi8(marks))} << (16 * k);
    }
    return m;
  }
  __m128i below, n;
};

__attribute__((target("sse2"))) void SkipSse2(const char* data, std::size_t size, std::size_t start,
                                              std::size_t maxLength, ScanBatch& batch,
                                              bool lfPairs) {
  const Sse2Marks marks;
  SkipWith(marks, data, size, start, maxLength, batch, lfPairs);
}

struct Avx2Marks {
  using Narrow = Sse2Marks;
  __attribute__((target("avx2"))) Avx2Marks()
      : below(_mm256_set1_epi8(0x0E)), n(_mm256_set1_epi8('n')) {
    // As in Sse2Marks.
    asm("" : "+x"(below), "+x"(n));
  }
  // The marks of 32 bytes, as Sse2Marks makes them.
  __attribute__((target("avx2"))) std::uint64_t Half(const char* p) const {
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    const __m256i behind = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 5));
    const __m256i lowOrHigh = _mm256_cmpgt_epi8(below, v);
    const __m256i unmarked = _mm256_andnot_si256(_mm256_cmpeq_epi8(behind, n), v);
    const __m256i marks = _mm256_andnot_si256(unmarked, lowOrHigh);
    return static_cast<std::uint32_t>(_mm256_movemask_epi8(marks));
  }
  __attribute__((target("avx2"))) std::uint64_t Word(const char* p) const {
    return Half(p) | Half(p + 32) << 32;
  }
  __m256i below, n;
};

// Every CPU with AVX2 has BMI and BMI2 as well, whose bit instructions the
// loop uses; the check asks for them all the same.
__attribute__((target("avx2,bmi,bmi2"))) void SkipAvx2(const char* data, std::size_t size,
                                                       std::size_t start, std::size_t maxLength,
                                                       ScanBatch& batch, bool lfPairs) {
  const Avx2Marks marks;
  SkipWith(marks, data, size, start, maxLength, batch, lfPairs);
}

ScanPath BestPath() {
  // The CPU and the operating system both keep the 256-bit registers.
  if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi") &&
      __builtin_cpu_supports("bmi2"))
    return ScanPath::kAvx2;
  if (__builtin_cpu_supports("sse2")) return ScanPath::kSse2;
  return ScanPath::kPlain;
}

#else

ScanPath BestPath() { return ScanPath::kPlain; }

#endif  // KOSTBUCH_SCAN_X86

using SkipFunction = void (*)(const char*, std::size_t, std::size_t, std::size_t, ScanBatch&, bool);

SkipFunction FunctionOf(ScanPath path) {
  switch (path) {
#if defined(KOSTBUCH_SCAN_X86)
    case ScanPath::kAvx2:
      return SkipAvx2;
    case ScanPath::kSse2:
      return SkipSse2;
#endif
    default:
      return SkipPlain;
  }
}

struct Choice {
  ScanPath path;
  SkipFunction skip;
};

Choice ChoiceOf(ScanPath path) { return {path, FunctionOf(path)}; }

Choice& Chosen() {
  static Choice choice = ChoiceOf(BestPath());
  return choice;
}

}  // namespace

void SkipPlainLines(const char* data, std::size_t size, std::size_t start, std::size_t maxLength,
                    ScanBatch& batch, LineEnds ends) {
  Chosen().skip(data, size, start, maxLength, batch, ends == LineEnds::kKostbuch);
}

ScanPath ActiveScanPath() { return Chosen().path; }

std::vector<ScanPath> AvailableScanPaths() {
  std::vector<ScanPath> paths{ScanPath::kPlain};
  const ScanPath best = BestPath();
  if (best == ScanPath::kSse2 || best == ScanPath::kAvx2) paths.push_back(ScanPath::kSse2);
  if (best == ScanPath::kAvx2) paths.push_back(ScanPath::kAvx2);
  return paths;
}

void ForceScanPathForTesting(ScanPath path) { Chosen() = ChoiceOf(path); }
