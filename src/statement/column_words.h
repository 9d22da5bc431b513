#ifndef KOSTBUCH_STATEMENT_COLUMN_WORDS_H_
#define KOSTBUCH_STATEMENT_COLUMN_WORDS_H_

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#include "statement/words.h"

/// The usual cost and length of a call as one 8-byte word each (see
/// words.h), the same text as format.h's writers give: inline, for the many
/// call lines. Each says false where it does not apply, on a machine
/// without word writes always; the writers of format.h answer then.

namespace column_words_detail {

// Words of 100 or 60 entries: the two digits of each number at `at`, a
// leading zero blank when `blankZero`, with `rest` added.
template <std::size_t N>
constexpr std::array<std::uint64_t, N> MakePairWords(int at, bool blankZero,
                                                     std::uint64_t rest) {
  std::array<std::uint64_t, N> words{};
  for (unsigned i = 0; i < N; ++i) {
    std::uint64_t pair = PairAt(i, at);
    if (blankZero && i < 10) pair = (pair & ~ByteAt(0xFF, at)) | ByteAt(' ', at);
    words[i] = pair | rest;
  }
  return words;
}

// "   ww." for whole marks up to 100 (at least one digit), then the cents
// behind it from kCentsFrom on: one table, so that one address reaches
// both.
inline constexpr std::size_t kCentsFrom = 101;
constexpr std::array<std::uint64_t, 201> MakeCostWords() {
  constexpr std::uint64_t kBlanksAndPoint = 0x202020 | ByteAt('.', 5);
  const auto whole = MakePairWords<100>(3, true, kBlanksAndPoint);
  const auto cents = MakePairWords<100>(6, false, 0);
  std::array<std::uint64_t, 201> words{};
  for (std::size_t i = 0; i < 100; ++i) words[i] = whole[i];
  words[100] = (kBlanksAndPoint & ~ByteAt(0xFF, 2)) | ByteAt('1', 2) | PairAt(0, 3);
  for (std::size_t i = 0; i < 100; ++i) words[kCentsFrom + i] = cents[i];
  return words;
}
inline constexpr std::array<std::uint64_t, 201> kCostWords = MakeCostWords();

// "hh:" for 0 to 99 hours, then "mm:" and "ss" for 0 to 59 in their places
// of "hh:mm:ss": one table, so that one address reaches all three.
inline constexpr std::size_t kMinutesFrom = 100;
inline constexpr std::size_t kSecondsFrom = 160;
constexpr std::array<std::uint64_t, 220> MakeClockWords() {
  const auto hours = MakePairWords<100>(0, false, ByteAt(':', 2));
  const auto minutes = MakePairWords<60>(3, false, ByteAt(':', 5));
  const auto seconds = MakePairWords<60>(6, false, 0);
  std::array<std::uint64_t, 220> words{};
  for (std::size_t i = 0; i < 100; ++i) words[i] = hours[i];
  for (std::size_t i = 0; i < 60; ++i) words[kMinutesFrom + i] = minutes[i];
  for (std::size_t i = 0; i < 60; ++i) words[kSecondsFrom + i] = seconds[i];
  return words;
}
inline constexpr std::array<std::uint64_t, 220> kClockWords = MakeClockWords();

// The cents of the amount with the bits `bits`, 0 <= amount < 65536,
// rounded half away from zero on its exact value: amount = m * 2^-shift
// with shift >= 37, so m * 100 < 2^60 leaves room for the half. Beyond 63
// (amounts below 2^-11, subnormals and zero with a stray hidden bit among
// them) the cents are 0 either way.
inline std::uint32_t ExactCents(std::uint64_t bits) {
  const std::uint64_t m =
      (bits & ((std::uint64_t{1} << 52) - 1)) | (std::uint64_t{1} << 52);
  const unsigned shift =
      std::min(1075u - static_cast<unsigned>(bits >> 52), 63u);
  return static_cast<std::uint32_t>(
      (m * 100 + (std::uint64_t{1} << (shift - 1))) >> shift);
}

}  // namespace column_words_detail

/// AppendCost's text of (amount, 8, 2) for 0 <= amount < 65536, +0.0 and the
/// subnormals among them: "ddddd.cc", blanks in front.
inline bool CostWord(double amount, std::uint64_t& word) {
  namespace detail = column_words_detail;
  if (!kWordWrites) return false;
  std::uint64_t bits = 0;
  std::memcpy(&bits, &amount, sizeof bits);
  // The bits of 100.0: a non-negative amount below it has bits below these.
  if (bits < 0x4059000000000000) [[likely]] {
    // Mostly the product in doubles settles the rounding: below 10000 it
    // lies within 2^-39 of the exact product, so when it is less than a
    // quarter from a whole number, that number is the exact product's
    // nearest, and no half. The product times 4 (exact, as is every
    // product by a power of two) cut to a whole number says which quarter.
    const auto quarters = static_cast<std::uint32_t>(amount * 400);
    if (((quarters + 1) & 2) == 0) [[likely]] {
      // In the first or the last quarter: two words from a table.
      const std::uint32_t cents = (quarters + 1) >> 2;
      // cents / 100 for cents up to 10000: 5243 / 2^19 exceeds 1/100 by
      // less than 1/100 of 1/10000.
      const std::uint32_t whole = cents * 5243 >> 19;
      const std::uint64_t* const words = detail::kCostWords.data();
      word = words[whole] | words[detail::kCentsFrom + cents - whole * 100];
      return true;
    }
  }
  // The bits of 65536.0: a non-negative amount below it has bits below
  // these, and its cents fill at most the eight columns of "65536.00".
  if (bits >= 0x40F0000000000000) return false;
  const std::uint32_t cents = detail::ExactCents(bits);
  const std::uint32_t high = cents / 10000;  // the first three columns
  const std::uint32_t low = cents - high * 10000;
  const std::uint32_t wholeTail = low / 100;
  word = BlankLeadingZeros(ByteAt('0' + high / 100, 0) |
                               PairAt(high % 100, 1) | PairAt(wholeTail, 3) |
                               ByteAt('.', 5) |
                               PairAt(low - wholeTail * 100, 6),
                           4);
  return true;
}

/// FormatDuration(seconds) for 0 <= seconds < 100 hours: "hh:mm:ss".
[[gnu::always_inline]] inline bool DurationWord(std::int64_t seconds, std::uint64_t& word) {
  namespace detail = column_words_detail;
  if (!kWordWrites || static_cast<std::uint64_t>(seconds) >= 100 * 3600) {
    return false;
  }
  // Divisions as multiplications that hold for these ranges alone:
  // 298262 / 2^30 exceeds 1/3600 by less than 1/3600 of 1/100 hours, and
  // 4370 / 2^18 exceeds 1/60 by less than 1/60 of 1/3600 seconds.
  const auto s = static_cast<std::uint32_t>(seconds);
  const auto hours = static_cast<std::uint32_t>(std::uint64_t{s} * 298262 >> 30);
  const std::uint32_t rest = s - hours * 3600;
  const std::uint32_t minutes = rest * 4370 >> 18;
  const std::uint64_t* const clock = detail::kClockWords.data();
  word = clock[hours] | clock[detail::kMinutesFrom + minutes] |
         clock[detail::kSecondsFrom + rest - minutes * 60];
  return true;
}

#endif  // KOSTBUCH_STATEMENT_COLUMN_WORDS_H_
