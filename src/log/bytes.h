#ifndef KOSTBUCH_LOG_BYTES_H_
#define KOSTBUCH_LOG_BYTES_H_

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

/// The byte-level pieces that the log's parser and the writers above it
/// share: loads of 2, 4 or 8 bytes as one number with the first byte
/// lowest on every machine (constants written in that order compare with
/// them), copying a text to a write position, and the two digits of each
/// number below 100.

namespace bytes_detail {

template <typename Word>
constexpr Word Swapped(Word word) {
  Word swapped = 0;
  for (std::size_t i = 0; i < sizeof word; ++i) {
    swapped = static_cast<Word>(swapped << 8 | (word & 0xFF));
    word = static_cast<Word>(word >> 8);
  }
  return swapped;
}

template <typename Word>
inline Word Load(const char* p) {
  Word word;
  std::memcpy(&word, p, sizeof word);
  if constexpr (std::endian::native == std::endian::big) word = Swapped(word);
  return word;
}

}  // namespace bytes_detail

/// The bytes at `p` as one number, the first byte lowest.
inline std::uint16_t Load2(const char* p) { return bytes_detail::Load<std::uint16_t>(p); }
inline std::uint32_t Load4(const char* p) { return bytes_detail::Load<std::uint32_t>(p); }
inline std::uint64_t Load8(const char* p) { return bytes_detail::Load<std::uint64_t>(p); }

/// The bytes of `text` (at most 8) as Load8 and its kin read them, for
/// comparing loaded bytes with a constant text.
consteval std::uint64_t WordOf(std::string_view text) {
  std::uint64_t word = 0;
  for (std::size_t i = text.size(); i-- > 0;) word = word << 8 | static_cast<unsigned char>(text[i]);
  return word;
}

/// Copies `text` to `out` (room for text.size() chars); gives its end.
inline char* PutText(char* out, std::string_view text) {
  if (!text.empty()) std::memcpy(out, text.data(), text.size());
  return out + text.size();
}

/// "00" to "99": the two digits of n at kDigitPairs + 2 * n.
inline constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

/// The two digits of `value` (below 100) at `out`; gives their end.
inline char* PutTwoDigits(char* out, unsigned value) {
  std::memcpy(out, kDigitPairs + 2 * value, 2);
  return out + 2;
}

#endif  // KOSTBUCH_LOG_BYTES_H_
