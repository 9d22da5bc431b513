#ifndef KOSTBUCH_STATEMENT_COLUMN_WORDS_H_
#define KOSTBUCH_STATEMENT_COLUMN_WORDS_H_

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "statement/words.h"

/// The usual cost and length of a call as one 8-byte word each (see
/// words.h), the same text as format.h's writers give: inline, for the many
/// call lines. Each says false where it does not apply, on a machine
/// without word writes always; the writers of format.h answer then.

/// AppendCost's text of (amount, 8, 2) for 0 <= amount < 65536, +0.0 and the
/// subnormals among them: "ddddd.cc", blanks in front.
inline bool CostWord(double amount, std::uint64_t& word) {
  std::uint64_t bits = 0;
  std::memcpy(&bits, &amount, sizeof bits);
  // The bits of 65536.0: a non-negative amount below it has bits below
  // these, and its cents fill at most the eight columns of "65536.00".
  if (!kWordWrites || bits >= 0x40F0000000000000) return false;
  // The cents rounded half away from zero on the exact value: amount =
  // m * 2^-shift with shift >= 37, so m * 100 < 2^60 leaves room for the
  // half. Beyond 63 (amounts below 2^-11, subnormals and zero with a stray
  // hidden bit among them) the cents are 0 either way.
  const std::uint64_t m =
      (bits & ((std::uint64_t{1} << 52) - 1)) | (std::uint64_t{1} << 52);
  const unsigned shift =
      std::min(1075u - static_cast<unsigned>(bits >> 52), 63u);
  const auto cents = static_cast<std::uint32_t>(
      (m * 100 + (std::uint64_t{1} << (shift - 1))) >> shift);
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
inline bool DurationWord(std::int64_t seconds, std::uint64_t& word) {
  if (!kWordWrites || static_cast<std::uint64_t>(seconds) >= 100 * 3600) {
    return false;
  }
  const auto s = static_cast<std::uint32_t>(seconds);
  const std::uint32_t hours = s / 3600;
  const std::uint32_t rest = s - hours * 3600;
  const std::uint32_t minutes = rest / 60;
  word = PairAt(hours, 0) | ByteAt(':', 2) | PairAt(minutes, 3) |
         ByteAt(':', 5) | PairAt(rest - minutes * 60, 6);
  return true;
}

#endif  // KOSTBUCH_STATEMENT_COLUMN_WORDS_H_
