#ifndef KOSTBUCH_REPORT_FIELDS_H_
#define KOSTBUCH_REPORT_FIELDS_H_

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "log/bytes.h"
#include "log/text.h"
#include "report/dates.h"
#include "statement/column_words.h"
#include "statement/format.h"
#include "statement/words.h"

/// The fields of the csv and json rows of one call, written straight into
/// the room of a row (rows.h): each Put writes at `out`, gives the end
/// of what it wrote, and writes exactly the text of the function named.
/// Bytes of the room behind the end may change.

namespace report_fields_detail {

#if defined(__SSE2__)
// IsSimple of a text of sixteen bytes at most, all of them in one test:
// the bytes from 0x80 on are negative, below every low.
template <char kFirstLow>
[[gnu::always_inline]] inline bool IsSimpleSixteen(const char* bytes, std::size_t size) {
  const __m128i text = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
  const __m128i lows = _mm_setr_epi8(kFirstLow, '-', '-', '-', '-', '-', '-', '-', '-', '-', '-', '-', '-', '-', '-', '-');
  const __m128i outside = _mm_or_si128(_mm_cmplt_epi8(text, lows), _mm_cmpgt_epi8(text, _mm_set1_epi8(';')));
  const auto found = static_cast<unsigned>(_mm_movemask_epi8(outside));
  return (found & ((1u << size) - 1)) == 0;
}
inline constexpr bool kSixteenAtOnce = true;
#else
template <char kFirstLow>
inline bool IsSimpleSixteen(const char*, std::size_t) { return false; }
inline constexpr bool kSixteenAtOnce = false;
#endif

// Whether every byte of a record's text lies within '-' to ';' (digits,
// ':', '-', '.', '/'), which no format quotes, escapes or converts; the
// first byte within `kFirstLow` to ';'. Eight bytes at a time: times and
// numbers are such texts.
// Inlined by force: as a call it cost more than its test, per field.
template <std::size_t N, char kFirstLow = '-'>
[[gnu::always_inline]] inline bool IsSimple(const FixedText<N>& text) {
  static_assert(N >= 8, "eight bytes are read at a time");
  static_assert(kFirstLow >= '-' && kFirstLow <= ';');
  constexpr std::uint64_t kOnes = 0x0101010101010101u, kHighs = 0x8080808080808080u;
  constexpr std::uint64_t kLows = kOnes * '-', kFirstLows = kLows + (kFirstLow - '-');
  // The high bit of a byte is set where it is 0x80 or above, below its
  // low or above ';'; a borrow or carry between bytes only ever adds to a
  // word that has such a byte already.
  auto outside = [](std::uint64_t w, std::uint64_t lows) {
    return (w | ((w - lows) & ~w) | (w + kOnes * (127 - ';'))) & kHighs;
  };
  const std::size_t size = text.size;
  const char* const bytes = text.bytes;
  if constexpr (N == 16 && kSixteenAtOnce) return IsSimpleSixteen<kFirstLow>(bytes, size);
  std::uint64_t first = Load8(bytes);
  if (size < 8) {
    // Bytes behind the text are whatever the record left there: taken as
    // '0' (an empty text among them).
    const std::uint64_t keep = (std::uint64_t{1} << (8 * size)) - 1;
    first = (first & keep) | (kOnes * '0' & ~keep);
  }
  // The first eight bytes, the last eight and any between; one test of
  // them all at the end, where the row's code branches on it.
  std::uint64_t found = outside(first, kFirstLows);
  if constexpr (N > 8) {
    if (size > 8) {
      found |= outside(Load8(bytes + size - 8), kLows);
      if constexpr (N > 16) {
        for (std::size_t i = 8; i + 8 < size; i += 8) found |= outside(Load8(bytes + i), kLows);
      }
    }
  }
  return found == 0;
}

// The eight bytes of `word` at `out`, the lowest first on every machine.
inline void Store8(char* out, std::uint64_t word) {
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(out, &word, sizeof word);
  } else {
    for (int i = 0; i < 8; ++i) out[i] = static_cast<char>(word >> (8 * i));
  }
}

// "0000" to "9999": the four digits of n at kFourDigits + 4 * n. 40 KB
// that spare the counts of each row their divisions by 100.
constexpr std::array<char, 40000> MakeFourDigits() {
  std::array<char, 40000> digits{};
  for (unsigned n = 0; n < 10000; ++n) {
    unsigned rest = n;
    for (unsigned i = 4; i-- > 0; rest /= 10) digits[4 * n + i] = static_cast<char>('0' + rest % 10);
  }
  return digits;
}
inline constexpr std::array<char, 40000> kFourDigits = MakeFourDigits();

// `v` (below 10000) as four digits.
[[gnu::always_inline]] inline char* PutFour(char* out, unsigned v) {
  std::memcpy(out, kFourDigits.data() + 4 * v, 4);
  return out + 4;
}

// `v` (below 10000) without leading zeros, from the tables of pairs and
// of fours; writes four chars.
[[gnu::always_inline]] inline char* PutUpTo4(char* out, unsigned v) {
  if (v < 10) {
    *out = static_cast<char>('0' + v);
    return out + 1;
  }
  if (v < 100) return PutTwoDigits(out, v);
  // Three digits: the last three of its four, and the first of the next
  // number's, which the room takes.
  const unsigned zeros = v < 1000;
  std::memcpy(out, kFourDigits.data() + 4 * v + zeros, 4);
  return out + 4 - zeros;
}

// PutInt(out, value, 0) and PutCents, out of line: the rare long ways.
char* PutWholeLong(char* out, std::int64_t value);
char* PutCentsLong(char* out, std::int64_t cents);

}  // namespace report_fields_detail

/// Room that PutIsoDay needs: the text of any int ("-214748-36-48").
inline constexpr std::size_t kMaxIsoDay = 16;

/// IsoDay(day).
char* PutIsoDay(char* out, int day);

/// PutInt(out, value, 0), the short way for the counts of a row (below
/// 10^8); needs kMaxIntText chars.
[[gnu::always_inline]] inline char* PutWhole(char* out, std::int64_t value) {
  if (value >= 0 && value < 10000) return report_fields_detail::PutUpTo4(out, static_cast<unsigned>(value));
  if (value < 0 || value >= 100000000) return report_fields_detail::PutWholeLong(out, value);
  // Line numbers and such: the first four digits or fewer, then four.
  const auto v = static_cast<unsigned>(value);
  const unsigned high = v / 10000;
  return report_fields_detail::PutFour(report_fields_detail::PutUpTo4(out, high), v - high * 10000);
}

namespace report_fields_detail {

// Texts of fewer than N bytes for the indexes below kCount, each in an
// entry of N bytes whose last byte holds its size: one copy of N bytes
// writes nearly every text. An entry whose text would take its size byte
// fails to compile.
template <std::size_t N, std::size_t kCount>
class SizedTexts {
 public:
  static constexpr std::size_t size() { return kCount; }
  /// The text of `index`: `write(entry)` writes it and gives its size.
  template <typename Write>
  constexpr void Set(std::size_t index, Write write) {
    std::array<char, N>& entry = entries_[index];
    const std::size_t size = write(entry);
    entry[size] = 0;  // out of the entry's bounds when its size byte is taken
    entry[N - 1] = static_cast<char>(size);
  }
  /// Writes the text of `index` (below size()) at `out`, where N bytes
  /// have room; gives its end.
  [[gnu::always_inline]] char* Put(char* out, std::size_t index) const {
    const std::array<char, N>& entry = entries_[index];
    std::memcpy(out, entry.data(), N);
    return out + entry[N - 1];
  }

 private:
  std::array<std::array<char, N>, kCount> entries_{};
};

}  // namespace report_fields_detail

/// A row's last field, a count (the units), with the fixed texts around it:
/// for each count below 100 one entry of N bytes, `front`, the digits and
/// `back`, the entry's last byte its size, so that nearly every row ends in
/// one copy. The texts must outlive the table and leave room for the size
/// byte (an entry that overflows fails to compile).
template <std::size_t N>
class CountEnds {
 public:
  constexpr CountEnds(std::string_view front, std::string_view back) : front_(front), back_(back) {
    for (unsigned count = 0; count < ends_.size(); ++count) {
      ends_.Set(count, [&](std::array<char, N>& end) {
        std::size_t size = 0;
        for (const char c : front) end[size++] = c;
        if (count >= 10) end[size++] = static_cast<char>('0' + count / 10);
        end[size++] = static_cast<char>('0' + count % 10);
        for (const char c : back) end[size++] = c;
        return size;
      });
    }
  }

  /// front, PutWhole(out, count), back; needs N + kMaxIntText chars.
  [[gnu::always_inline]] char* Put(char* out, std::int32_t count) const {
    if (static_cast<std::uint32_t>(count) < ends_.size()) [[likely]]
      return ends_.Put(out, static_cast<std::size_t>(count));
    return PutText(PutWhole(PutText(out, front_), count), back_);
  }

 private:
  report_fields_detail::SizedTexts<N, 100> ends_;
  std::string_view front_;
  std::string_view back_;
};

namespace report_fields_detail {

// The amounts below 100.00, "0.00" to "99.99", in entries of eight bytes,
// the last one the size: 80 KB that make the amount of nearly every call
// one copy.
struct ShortAmount {
  char text[7];
  char size;
};

constexpr std::array<ShortAmount, 10000> MakeShortAmounts() {
  std::array<ShortAmount, 10000> amounts{};
  for (unsigned cents = 0; cents < amounts.size(); ++cents) {
    ShortAmount& amount = amounts[cents];
    char size = 0;
    if (cents >= 1000) amount.text[static_cast<unsigned>(size++)] = static_cast<char>('0' + cents / 1000);
    amount.text[static_cast<unsigned>(size++)] = static_cast<char>('0' + cents / 100 % 10);
    amount.text[static_cast<unsigned>(size++)] = '.';
    amount.text[static_cast<unsigned>(size++)] = static_cast<char>('0' + cents / 10 % 10);
    amount.text[static_cast<unsigned>(size++)] = static_cast<char>('0' + cents % 10);
    amount.size = size;
  }
  return amounts;
}
static_assert(sizeof(ShortAmount) == 8, "an entry is indexed by a shift");
inline constexpr std::array<ShortAmount, 10000> kShortAmounts = MakeShortAmounts();

}  // namespace report_fields_detail

/// PutCents(out, cents), the short way for the amounts of calls (below
/// 10000.00 in magnitude); needs kMaxCentsText chars.
[[gnu::always_inline]] inline char* PutAmount(char* out, std::int64_t cents) {
  // Below 100.00: the entry of the table, its size byte written too.
  if (static_cast<std::uint64_t>(cents) < report_fields_detail::kShortAmounts.size()) [[likely]] {
    const report_fields_detail::ShortAmount& amount =
        report_fields_detail::kShortAmounts[static_cast<std::size_t>(cents)];
    std::memcpy(out, &amount, sizeof amount);
    return out + amount.size;
  }
  // One test lets the usual amount through: below 10000.00 and not negative.
  if (static_cast<std::uint64_t>(cents) >= 1000000) [[unlikely]] {
    if (cents <= -1000000 || cents >= 1000000) return report_fields_detail::PutCentsLong(out, cents);
    *out++ = '-';
    cents = -cents;
  }
  const auto magnitude = static_cast<unsigned>(cents);
  const unsigned whole = magnitude / 100;
  out = report_fields_detail::PutUpTo4(out, whole);
  *out = '.';
  return PutTwoDigits(out + 1, magnitude - whole * 100);
}

namespace report_fields_detail {

// "hh:mm:ss" of the lengths below 4096 seconds, eight bytes each: 32 KB
// that make the length of nearly every call one copy.
constexpr std::array<std::array<char, 8>, 4096> MakeShortClocks() {
  std::array<std::array<char, 8>, 4096> clocks{};
  for (unsigned seconds = 0; seconds < clocks.size(); ++seconds) {
    const unsigned parts[3] = {seconds / 3600, seconds / 60 % 60, seconds % 60};
    for (unsigned i = 0; i < 3; ++i) {
      clocks[seconds][3 * i] = static_cast<char>('0' + parts[i] / 10);
      clocks[seconds][3 * i + 1] = static_cast<char>('0' + parts[i] % 10);
      if (i < 2) clocks[seconds][3 * i + 2] = ':';
    }
  }
  return clocks;
}
inline constexpr std::array<std::array<char, 8>, 4096> kShortClocks = MakeShortClocks();

}  // namespace report_fields_detail

/// PutDuration(out, seconds), one word for lengths below 100 hours; needs
/// kMaxDurationText chars.
[[gnu::always_inline]] inline char* PutLength(char* out, std::int64_t seconds) {
  if (static_cast<std::uint64_t>(seconds) < report_fields_detail::kShortClocks.size()) [[likely]] {
    std::memcpy(out, report_fields_detail::kShortClocks[static_cast<std::size_t>(seconds)].data(), 8);
    return out + 8;
  }
  if (std::uint64_t word = 0; DurationWord(seconds, word)) {
    PutWord(out, word);
    return out + 8;
  }
  return PutDuration(out, seconds);
}

/// A call's seconds and its length with the text between them: for each
/// count of seconds below 4096 one entry of N bytes, the digits, `between`
/// and "hh:mm:ss", the entry's last byte its size, so that both fields of
/// nearly every call are one copy. The text must outlive the table and
/// leave room for the size byte (an entry that overflows fails to compile).
template <std::size_t N>
class LengthFields {
 public:
  explicit constexpr LengthFields(std::string_view between) : between_(between) {
    for (unsigned seconds = 0; seconds < ends_.size(); ++seconds) {
      ends_.Set(seconds, [&](std::array<char, N>& end) {
        std::size_t size = 0;
        for (unsigned power = seconds < 10 ? 1 : seconds < 100 ? 10 : seconds < 1000 ? 100 : 1000; power != 0;
             power /= 10) {
          end[size++] = static_cast<char>('0' + seconds / power % 10);
        }
        for (const char c : between) end[size++] = c;
        for (const char c : report_fields_detail::kShortClocks[seconds]) end[size++] = c;
        return size;
      });
    }
  }

  /// PutWhole(out, seconds), `between`, then PutLength(out, seconds).
  /// Needs N + kMaxIntText + between.size() + kMaxDurationText chars.
  [[gnu::always_inline]] char* Put(char* out, std::int64_t seconds) const {
    if (static_cast<std::uint64_t>(seconds) < ends_.size()) [[likely]]
      return ends_.Put(out, static_cast<std::size_t>(seconds));
    return PutLength(PutText(PutWhole(out, seconds), between_), seconds);
  }

 private:
  report_fields_detail::SizedTexts<N, 4096> ends_;
  static_assert(decltype(ends_)::size() <= report_fields_detail::kShortClocks.size(),
                "each entry takes its clock from the short clocks");
  std::string_view between_;
};

/// AppendCsvField(out, Utf8From850(text)); needs 3 * text.size() + 3 chars.
char* PutCsvFrom850(char* out, std::string_view text);

/// AppendJsonString(out, Utf8From850(text)); needs 6 * text.size() + 2 chars.
char* PutJsonFrom850(char* out, std::string_view text);

/// AppendHtmlText(out, text); needs 6 * text.size() chars.
char* PutHtml(char* out, std::string_view text);

/// AppendHtmlText(out, Utf8From850(text)); needs 6 * text.size() chars.
char* PutHtmlFrom850(char* out, std::string_view text);

/// The room of the three for a record's text of capacity N: a text that
/// needs neither quotes, escapes nor UTF-8 of more bytes (nearly every
/// time and number) is one copy of fixed size.
template <std::size_t N>
inline constexpr std::size_t kCsvRoom = 3 * N + 3;
template <std::size_t N>
inline constexpr std::size_t kJsonRoom = 6 * N + 2;
template <std::size_t N>
inline constexpr std::size_t kHtmlRoom = 6 * N;

// Inlined by force, as the other Puts of a row: called from a few rows,
// the compiler made calls of them. The size is read once, in front of
// the copy: a write through `out` might change the record for all the
// compiler knows, and it would read it again.

template <std::size_t N>
[[gnu::always_inline]] inline char* PutCsvFrom850(char* out, const FixedText<N>& text) {
  const std::size_t size = text.size;
  // A "-" in front may begin a formula (LooksLikeFormula): the long way.
  if (report_fields_detail::IsSimple<N, '.'>(text)) {
    std::memcpy(out, text.bytes, N);
    return out + size;
  }
  return PutCsvFrom850(out, TextView(text));
}

template <std::size_t N>
[[gnu::always_inline]] inline char* PutJsonFrom850(char* out, const FixedText<N>& text) {
  const std::size_t size = text.size;
  if (report_fields_detail::IsSimple(text)) {
    out[0] = '"';
    std::memcpy(out + 1, text.bytes, N);
    out[1 + size] = '"';
    return out + 2 + size;
  }
  return PutJsonFrom850(out, TextView(text));
}

/// PutJsonFrom850 without the closing quote, at `out` behind the opening
/// quote that the text in front wrote: a row writes each quote with the
/// constant text beside it. Needs kJsonRoom<N> chars from the quote on.
template <std::size_t N>
[[gnu::always_inline]] inline char* PutJsonInQuotesFrom850(char* out, const FixedText<N>& text) {
  const std::size_t size = text.size;
  if (report_fields_detail::IsSimple(text)) {
    std::memcpy(out, text.bytes, N);
    return out + size;
  }
  // The long way writes both quotes: from the one in front, less its last.
  return PutJsonFrom850(out - 1, TextView(text)) - 1;
}

/// The time of a call that has a day (ReportCall::day), which vouches for
/// hh:mm:ss: eight digits and colons, which every format writes as they
/// stand (PutCsvFrom850, PutJsonInQuotesFrom850, PutHtmlFrom850).
[[gnu::always_inline]] inline char* PutClock(char* out, const FixedText<8>& time) {
  std::memcpy(out, time.bytes, sizeof time.bytes);
  return out + sizeof time.bytes;
}

template <std::size_t N>
[[gnu::always_inline]] inline char* PutHtmlFrom850(char* out, const FixedText<N>& text) {
  const std::size_t size = text.size;
  if (report_fields_detail::IsSimple(text)) {
    std::memcpy(out, text.bytes, N);
    return out + size;
  }
  return PutHtmlFrom850(out, TextView(text));
}

#endif  // KOSTBUCH_REPORT_FIELDS_H_
