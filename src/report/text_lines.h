#ifndef KOSTBUCH_REPORT_TEXT_LINES_H_
#define KOSTBUCH_REPORT_TEXT_LINES_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "log/bytes.h"
#include "log/records.h"
#include "report/kept_calls.h"
#include "statement/format.h"
#include "report/totals.h"
#include "report/visible.h"

/// The lines of the text report that carry amounts in cents and the
/// "Einh." column, in the statement's look: its margin, rules and columns,
/// the units in the room of the number and name columns, so every line
/// stays within 69 columns. Lines are code page 850, without line end;
/// each builder appends one. Nothing is cut: a long value pushes the rest
/// of its line to the right.

/// LfdNr., Datum, Uhrzeit, Nummer, Einh., Kosten(DM), Länge.
inline constexpr std::string_view kUnitsListingHeader =
    "    LfdNr. Datum     Uhrzeit   Nummer          Einh. Kosten(DM)  L\x84nge";

/// The summary's and group tables' header after the key: Einh. in
/// columns 39-43, then the statement's Anrufe, Kosten(DM) and Länge.
inline constexpr std::string_view kUnitsCountsHeader = "Einh. Anrufe  Kosten(DM)  L\x84nge";

/// The key column of summary and group tables ends in column 38.
inline constexpr std::size_t kUnitsKeyEnd = 38;

/// `key` (code page 850) behind the margin, padded for kUnitsCountsHeader.
void AppendUnitsHeader(std::string& out, std::string_view key);

/// Room that PutUnitsCallLine needs: every field at its widest.
inline constexpr std::size_t kUnitsCallLineRoom = 160;

/// The line of AppendUnitsCallLine written at `out`; gives its end. Needs
/// kUnitsCallLineRoom chars.
char* PutUnitsCallLine(char* out, std::uint32_t runningNumber, const CallRecord& call,
                       std::int64_t cents);

/// A listing's running number as its column shows it (PutInt(n, 4)),
/// from 1 on, counted up in place: the text of the next number is the
/// text of this one with its last digits carried.
class RunningNumberColumn {
 public:
  RunningNumberColumn() { std::memcpy(text_, "   1", 4); }
  std::uint32_t Value() const { return value_; }
  std::string_view Text() const { return std::string_view(text_, size_); }
  /// Counts one up.
  void Next() {
    // Most often the last digit alone counts up.
    char& last = text_[size_ - 1];
    if (last != '9' && value_ != 0xFFFFFFFFu) [[likely]] {
      ++last;
      ++value_;
      return;
    }
    Carry();
  }
  /// The column at `out`, with room for 16 chars; gives its end.
  char* Put(char* out) const {
    std::memcpy(out, text_, 16);
    return out + size_;
  }

 private:
  void Carry();

  std::uint32_t value_ = 1;
  std::size_t size_ = 4;
  char text_[kMaxIntText + 4] = {};  // PutInt's room
};

namespace text_lines_detail {

// The high bit of each of the lowest `size` bytes of a word, for sizes 0 to 8.
inline constexpr std::uint64_t kHighsBelow[9] = {
    0, 0x80, 0x8080, 0x808080, 0x80808080, 0x8080808080, 0x808080808080, 0x80808080808080,
    0x8080808080808080u};

// The high bits of the first `size` bytes of `word` that lie outside 0x20
// to 0x7E: the high bit of a byte is set where it is 0x80 or above, below
// 0x20 or 0x7F. A borrow or carry between bytes comes only from such a
// byte and goes only to the bytes above it, so bytes behind the size
// change nothing below it.
inline std::uint64_t Unprintable(std::uint64_t word, std::size_t size) {
  constexpr std::uint64_t kOnes = 0x0101010101010101u;
  return (word | (word - kOnes * 0x20) | (word + kOnes)) & kHighsBelow[size];
}

#if defined(__SSE2__)
// The first `size` of the sixteen bytes at `bytes` are printable ASCII:
// each byte plus one, as a signed byte, is above 0x20. 0x7F to 0xFE become
// negative, 0xFF becomes 0, and those below 0x20 stay at most 0x20.
[[gnu::always_inline]] inline bool PrintableSixteen(const char* bytes, std::size_t size) {
  const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
  const __m128i shown = _mm_cmpgt_epi8(_mm_add_epi8(v, _mm_set1_epi8(1)), _mm_set1_epi8(0x20));
  return (~static_cast<unsigned>(_mm_movemask_epi8(shown)) & ((1u << size) - 1)) == 0;
}
#else
inline bool PrintableSixteen(const char* bytes, std::size_t size) {
  return (Unprintable(Load8(bytes), size < 8 ? size : 8) | Unprintable(Load8(bytes + 8), size < 8 ? 0 : size - 8)) == 0;
}
#endif

}  // namespace text_lines_detail

/// Whether the call's date, time and number are printable ASCII (0x20 to
/// 0x7E), which a terminal shows as they stand. Bytes behind a text's size
/// do not count. `realMoment`: the date is known to be six digits and the
/// time hh:mm:ss (a day of ReportCall), which spares looking at them.
/// Inlined by force: the text report asks it for each call it keeps.
[[gnu::always_inline]] inline bool PrintableTexts(const CallRecord& call, bool realMoment = false) {
  using text_lines_detail::Unprintable;
  // Words are read at each text: the date's reaches into the time, the
  // time's and the number's stay within their own bytes.
  static_assert(sizeof CallRecord::date.bytes <= 8 && sizeof CallRecord::time.bytes == 8 &&
                sizeof CallRecord::number.bytes == 16);
  static_assert(offsetof(CallRecord, date.bytes) + 8 <= sizeof(CallRecord), "the date's word stays in the record");
  const bool number = text_lines_detail::PrintableSixteen(call.number.bytes, call.number.size);
  // Six digits and hh:mm:ss are printable.
  if (realMoment) return number;
  return number && (Unprintable(Load8(call.date.bytes), call.date.size) |
                    Unprintable(Load8(call.time.bytes), call.time.size)) == 0;
}

/// Room that PutKeptCallLine needs: every byte of the widest line shown.
inline constexpr std::size_t kKeptCallLineRoom = kMaxVisibleFrom850 * kUnitsCallLineRoom;

/// A kept call's line as the text report lists it: PutUnitsCallLine(out,
/// runningNumber.Value(), call.Record(), call.Cents()) with its bytes
/// shown as PutVisibleFrom850 shows them (UTF-8); the short way for usual
/// calls kept as printable. Needs kKeptCallLineRoom chars; bytes of that
/// room behind the end may change.
char* PutKeptCallLine(char* out, const RunningNumberColumn& runningNumber, const KeptCall& call);

/// PutKeptCallLine for the kept calls of a report, with the columns that
/// repeat from call to call held as written: the date of the call before,
/// and the units and amount of the pairs seen, which are few (units times
/// a tariff).
class KeptCallLines {
 public:
  /// PutKeptCallLine(out, runningNumber, call).
  char* Put(char* out, const RunningNumberColumn& runningNumber, const KeptCall& call);

 private:
  static constexpr int kSlotBits = 8;
  // Units, amount and the gap behind it for the key units << 32 | amount.
  struct Columns {
    std::uint64_t key = ~std::uint64_t{0};  // no units of a short line
    char text[16];
  };
  std::uint64_t date_ = ~std::uint64_t{0};  // the date's six bytes, none of its two behind
  std::uint64_t dateText_ = 0;
  std::array<Columns, std::size_t{1} << kSlotBits> columns_{};
};

/// One call: running number, date, time, number, units, amount, length.
void AppendUnitsCallLine(std::string& out, std::uint32_t runningNumber, const CallRecord& call,
                         std::int64_t cents);

/// "Summe: (<n> Anrufe)" and the device's units, amount and length under
/// their columns.
void AppendUnitsListingTotal(std::string& out, const Tally& tally);

/// A row of a summary or group table: `key` (code page 850, the whole text
/// from the margin on) padded to column 38, then units, calls, amount and
/// length.
void AppendUnitsRow(std::string& out, std::string_view key, const Tally& tally);

/// The width the text report keeps every line within.
inline constexpr std::size_t kTextLineWidth = 69;

/// The column of the listing's "Nummer", where a call's party is named on
/// a line of its own.
inline constexpr std::size_t kListingNumberColumn = 31;

/// `utf8` in code page 850 ("?" for a character it lacks) in at most
/// `columns` columns: a longer text is cut and ends in "...".
std::string FittedCp850(std::string_view utf8, std::size_t columns);

/// The amount of `cents`, right-aligned in the statement's cost column.
void AppendCostColumn(std::string& out, std::int64_t cents);

#endif  // KOSTBUCH_REPORT_TEXT_LINES_H_
