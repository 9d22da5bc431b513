#ifndef KOSTBUCH_STATEMENT_WORDS_H_
#define KOSTBUCH_STATEMENT_WORDS_H_

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#include "log/bytes.h"

/// Columns laid out in 8-byte words, for the writers of the many call
/// lines: a word holds its text in order, the first byte in the lowest
/// bits, which is what one store puts in memory on a little-endian machine.
/// kWordWrites says whether this is one; elsewhere the writers take their
/// byte-wise way and nothing below is used.

inline constexpr bool kWordWrites =
    std::endian::native == std::endian::little;

namespace words_detail {

// kDigitPairs as 16-bit words, the first digit lowest.
constexpr std::array<std::uint16_t, 100> MakePairs() {
  std::array<std::uint16_t, 100> pairs{};
  for (unsigned i = 0; i < 100; ++i) {
    pairs[i] = static_cast<std::uint16_t>(kDigitPairs[2 * i] | kDigitPairs[2 * i + 1] << 8);
  }
  return pairs;
}
inline constexpr std::array<std::uint16_t, 100> kPairs = MakePairs();

// kPairs with a leading zero blank, and 0 as two blanks.
constexpr std::array<std::uint16_t, 100> MakeBlankedPairs() {
  std::array<std::uint16_t, 100> pairs = MakePairs();
  pairs[0] = 0x2020;
  for (unsigned i = 1; i < 10; ++i) pairs[i] = static_cast<std::uint16_t>((pairs[i] & 0xFF00) | 0x20);
  return pairs;
}

}  // namespace words_detail

/// kDigitPairs with a leading zero blank, and 0 as two blanks; the same as
/// 16-bit words (see PairAt).
inline constexpr std::array<std::uint16_t, 100> kBlankedPairWords =
    words_detail::MakeBlankedPairs();
inline constexpr char kBlankedPairs[] =
    "   1 2 3 4 5 6 7 8 9"
    "10111213141516171819202122232425262728293031323334353637383940414243444546474849"
    "50515253545556575859606162636465666768697071727374757677787980818283848586878889"
    "90919293949596979899";

namespace words_detail {
constexpr bool SamePairs(const char* text, const std::array<std::uint16_t, 100>& words) {
  for (unsigned i = 0; i < 100; ++i) {
    const unsigned word = static_cast<unsigned char>(text[2 * i]) |
                          static_cast<unsigned char>(text[2 * i + 1]) << 8;
    if (word != words[i]) return false;
  }
  return true;
}
static_assert(sizeof kBlankedPairs == 201 && SamePairs(kBlankedPairs, kBlankedPairWords));
}  // namespace words_detail

/// Eight blanks.
inline constexpr std::uint64_t kBlankWord = 0x2020202020202020;

/// The byte `byte` at `at` (0 to 7) of a word.
constexpr std::uint64_t ByteAt(std::uint64_t byte, int at) {
  return byte << (8 * at);
}

/// The two digits of `value` (below 100) at `at` and `at` + 1.
constexpr std::uint64_t PairAt(unsigned value, int at) {
  return std::uint64_t{words_detail::kPairs[value]} << (8 * at);
}

/// `word` with the zeros in front of the digit at `last` (1 to 7) made
/// blanks: its bytes 0 to `last` must be decimal digits.
constexpr std::uint64_t BlankLeadingZeros(std::uint64_t word, int last) {
  // Less '0', a leading zero is a zero byte: the bits up to the lowest one
  // set cover those bytes and stop below bit 4 of the first other digit.
  // Bit 4 clear turns a '0' into a blank.
  const std::uint64_t zeros = 0x3030303030303030 >> (8 * (7 - last));
  const std::uint64_t digits = (word ^ zeros) | ByteAt(1, last);
  const std::uint64_t leading = digits ^ (digits - 1);
  return word & ~(leading & (0x1010101010101010 >> (8 * (8 - last))));
}

/// Stores all eight bytes of `word` at `out`.
inline void PutWord(char* out, std::uint64_t word) {
  std::memcpy(out, &word, sizeof word);
}

/// Stores the low four bytes of `word` at `out`.
inline void PutHalfWord(char* out, std::uint64_t word) {
  const auto half = static_cast<std::uint32_t>(word);
  std::memcpy(out, &half, sizeof half);
}

#endif  // KOSTBUCH_STATEMENT_WORDS_H_
