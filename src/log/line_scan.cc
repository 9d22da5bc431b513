#include "log/line_scan.h"

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#define KOSTBUCH_SCAN_X86 1
#include <immintrin.h>
#endif

namespace {

// Portable: byte by byte, for CPUs without a vector path here.
void ScanPlain(const char* data, std::size_t from, std::size_t to, std::uint64_t* marks) {
  for (std::size_t w = from; w < to; ++w) {
    const unsigned char* const p = reinterpret_cast<const unsigned char*>(data) + w * 64;
    std::uint64_t m = 0;
    for (unsigned i = 0; i < 64; ++i)
      m |= std::uint64_t{p[i] <= '\r' || (p[i] == 0x84 && p[i + 5] == 'n')} << i;
    marks[w] = m;
  }
}

#if defined(KOSTBUCH_SCAN_X86)

// The compiler may use SSE2 only where the function asks for it: a 32-bit
// build does not assume it.
__attribute__((target("sse2"))) void ScanSse2(const char* data, std::size_t from, std::size_t to,
                                              std::uint64_t* marks) {
  const __m128i cr = _mm_set1_epi8('\r');
  const __m128i umlaut = _mm_set1_epi8(static_cast<char>(0x84));
  const __m128i n = _mm_set1_epi8('n');
  for (std::size_t w = from; w < to; ++w) {
    const char* const p = data + w * 64;
    std::uint64_t m = 0;
    for (unsigned k = 0; k < 4; ++k) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k));
      const __m128i behind = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k + 5));
      // Every byte up to CR in one compare: the unsigned minimum with CR
      // is the byte itself.
      const __m128i low = _mm_cmpeq_epi8(_mm_min_epu8(v, cr), v);
      const __m128i cand = _mm_and_si128(_mm_cmpeq_epi8(v, umlaut), _mm_cmpeq_epi8(behind, n));
      m |= std::uint64_t{static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(low, cand)))}
           << (16 * k);
    }
    marks[w] = m;
  }
}

// The marks of 32 bytes.
__attribute__((target("avx2"))) inline std::uint64_t MarksAvx2(const char* p) {
  const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
  const __m256i low = _mm256_cmpeq_epi8(_mm256_min_epu8(v, _mm256_set1_epi8('\r')), v);
  // Half the log's lines hold a 0x84, few a marker: the "n" five bytes
  // behind keeps the others unmarked.
  const __m256i cand = _mm256_and_si256(
      _mm256_cmpeq_epi8(v, _mm256_set1_epi8(static_cast<char>(0x84))),
      _mm256_cmpeq_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 5)),
                        _mm256_set1_epi8('n')));
  return static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_or_si256(low, cand)));
}

__attribute__((target("avx2"))) void ScanAvx2(const char* data, std::size_t from, std::size_t to,
                                              std::uint64_t* marks) {
  // Two words a step: the loop's own work is a fifth of a word's.
  std::size_t w = from;
  for (; w + 2 <= to; w += 2) {
    const char* const p = data + w * 64;
    marks[w] = MarksAvx2(p) | MarksAvx2(p + 32) << 32;
    marks[w + 1] = MarksAvx2(p + 64) | MarksAvx2(p + 96) << 32;
  }
  if (w < to) marks[w] = MarksAvx2(data + w * 64) | MarksAvx2(data + w * 64 + 32) << 32;
}

ScanPath BestPath() {
  // The CPU and the operating system both keep the 256-bit registers.
  if (__builtin_cpu_supports("avx2")) return ScanPath::kAvx2;
  if (__builtin_cpu_supports("sse2")) return ScanPath::kSse2;
  return ScanPath::kPlain;
}

#else

ScanPath BestPath() { return ScanPath::kPlain; }

#endif  // KOSTBUCH_SCAN_X86

using ScanFunction = void (*)(const char*, std::size_t, std::size_t, std::uint64_t*);

ScanFunction FunctionOf(ScanPath path) {
  switch (path) {
#if defined(KOSTBUCH_SCAN_X86)
    case ScanPath::kAvx2:
      return ScanAvx2;
    case ScanPath::kSse2:
      return ScanSse2;
#endif
    default:
      return ScanPlain;
  }
}

struct Choice {
  ScanPath path;
  ScanFunction scan;
};

Choice& Chosen() {
  static Choice choice{BestPath(), FunctionOf(BestPath())};
  return choice;
}

}  // namespace

void ScanWords(const char* data, std::size_t from, std::size_t to, std::uint64_t* marks) {
  Chosen().scan(data, from, to, marks);
}

ScanPath ActiveScanPath() { return Chosen().path; }

std::vector<ScanPath> AvailableScanPaths() {
  std::vector<ScanPath> paths{ScanPath::kPlain};
  const ScanPath best = BestPath();
  if (best == ScanPath::kSse2 || best == ScanPath::kAvx2) paths.push_back(ScanPath::kSse2);
  if (best == ScanPath::kAvx2) paths.push_back(ScanPath::kAvx2);
  return paths;
}

void ForceScanPathForTesting(ScanPath path) { Chosen() = {path, FunctionOf(path)}; }
