#include "log/line_scan.h"

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#define KOSTBUCH_SCAN_X86 1
#include <immintrin.h>
#endif

namespace {

// Portable: byte by byte, for CPUs without a vector path here.
std::size_t ScanPlain(const char* data, std::size_t from, std::size_t to, std::uint64_t* ends,
               std::uint64_t* candidates, std::uint32_t* listed) {
  std::size_t count = 0;
  for (std::size_t w = from; w < to; ++w) {
    const unsigned char* const p = reinterpret_cast<const unsigned char*>(data) + w * 64;
    std::uint64_t e = 0, c = 0;
    for (unsigned i = 0; i < 64; ++i) {
      e |= std::uint64_t{p[i] <= '\r'} << i;
      c |= std::uint64_t{p[i] == 0x84 && p[i + 5] == 'n'} << i;
    }
    ends[w] = e;
    if (c != 0) {
      candidates[w] = c;
      listed[count++] = static_cast<std::uint32_t>(w);
    }
  }
  return count;
}

#if defined(KOSTBUCH_SCAN_X86)

// The compiler may use SSE2 only where the function asks for it: a 32-bit
// build does not assume it.
__attribute__((target("sse2"))) std::size_t ScanSse2(const char* data, std::size_t from,
                                              std::size_t to, std::uint64_t* ends,
                                              std::uint64_t* candidates, std::uint32_t* listed) {
  std::size_t count = 0;
  const __m128i cr = _mm_set1_epi8('\r');
  const __m128i umlaut = _mm_set1_epi8(static_cast<char>(0x84));
  const __m128i n = _mm_set1_epi8('n');
  for (std::size_t w = from; w < to; ++w) {
    const char* const p = data + w * 64;
    std::uint64_t e = 0, c = 0;
    for (unsigned k = 0; k < 4; ++k) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k));
      const __m128i behind = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k + 5));
      // Every byte up to CR in one compare: the unsigned minimum with CR
      // is the byte itself.
      const __m128i low = _mm_cmpeq_epi8(_mm_min_epu8(v, cr), v);
      const __m128i cand = _mm_and_si128(_mm_cmpeq_epi8(v, umlaut), _mm_cmpeq_epi8(behind, n));
      e |= std::uint64_t{static_cast<unsigned>(_mm_movemask_epi8(low))} << (16 * k);
      c |= std::uint64_t{static_cast<unsigned>(_mm_movemask_epi8(cand))} << (16 * k);
    }
    ends[w] = e;
    if (c != 0) {
      candidates[w] = c;
      listed[count++] = static_cast<std::uint32_t>(w);
    }
  }
  return count;
}

__attribute__((target("avx2"))) std::size_t ScanAvx2(const char* data, std::size_t from,
                                              std::size_t to, std::uint64_t* ends,
                                              std::uint64_t* candidates, std::uint32_t* listed) {
  std::size_t count = 0;
  const __m256i cr = _mm256_set1_epi8('\r');
  const __m256i umlaut = _mm256_set1_epi8(static_cast<char>(0x84));
  const __m256i n = _mm256_set1_epi8('n');
  for (std::size_t w = from; w < to; ++w) {
    const char* const p = data + w * 64;
    const __m256i v0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    const __m256i v1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32));
    const __m256i low0 = _mm256_cmpeq_epi8(_mm256_min_epu8(v0, cr), v0);
    const __m256i low1 = _mm256_cmpeq_epi8(_mm256_min_epu8(v1, cr), v1);
    ends[w] = std::uint64_t{static_cast<std::uint32_t>(_mm256_movemask_epi8(low0))} |
              std::uint64_t{static_cast<std::uint32_t>(_mm256_movemask_epi8(low1))} << 32;
    // Half the log's lines hold a 0x84, few a marker: the "n" five bytes
    // behind is tested before anything leaves the vector registers.
    const __m256i c0 = _mm256_and_si256(
        _mm256_cmpeq_epi8(v0, umlaut),
        _mm256_cmpeq_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 5)), n));
    const __m256i c1 = _mm256_and_si256(
        _mm256_cmpeq_epi8(v1, umlaut),
        _mm256_cmpeq_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 37)), n));
    const __m256i any = _mm256_or_si256(c0, c1);
    if (!_mm256_testz_si256(any, any)) [[unlikely]] {
      candidates[w] = std::uint64_t{static_cast<std::uint32_t>(_mm256_movemask_epi8(c0))} |
                      std::uint64_t{static_cast<std::uint32_t>(_mm256_movemask_epi8(c1))} << 32;
      listed[count++] = static_cast<std::uint32_t>(w);
    }
  }
  return count;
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

using ScanFunction = std::size_t (*)(const char*, std::size_t, std::size_t, std::uint64_t*,
                                     std::uint64_t*, std::uint32_t*);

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

std::size_t ScanWords(const char* data, std::size_t from, std::size_t to, std::uint64_t* ends,
                      std::uint64_t* candidates, std::uint32_t* listed) {
  return Chosen().scan(data, from, to, ends, candidates, listed);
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
