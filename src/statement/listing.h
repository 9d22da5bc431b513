#ifndef KOSTBUCH_STATEMENT_LISTING_H_
#define KOSTBUCH_STATEMENT_LISTING_H_

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "log/records.h"
#include "statement/column_words.h"
#include "statement/words.h"

/// One device's section of the statement: heading, column header between
/// rules, one numbered line per call in list order, the total line, a
/// closing rule and an empty line. Lines end in CR LF; the line builders
/// below return them without it.

/// Room that PutListingCallLine needs: a running number of any size, every
/// stored field at its full size, a cost that takes the short way.
inline constexpr std::size_t kCallLineRoom = 160;

/// The call line of AppendListingCallLine written at `out`, when its cost
/// takes the short way of PutShortCost; gives its end. Any other cost gives
/// nullptr, and the bytes of the room may have changed.
char* PutListingCallLine(char* out, std::uint32_t runningNumber,
                         const CallRecord& call);

/// The running number of a section's call lines, from 1 up, with the text
/// of its columns kept beside it: a line needs no division for it.
class RunningNumber {
 public:
  std::uint32_t value() const { return value_; }

  /// Writes the margin and value() in its columns at `out` as the call
  /// line has them, four columns with blanks in front or five, and gives
  /// `out` moved by the columns beyond four: the rest of the line lies that
  /// much further right. Bytes behind the columns change. Only for value()
  /// below 100000 on a machine with word writes.
  char* PutColumns(char* out) const {
    std::memcpy(out, &front_, sizeof front_);
    char* const moved = out + extraColumns_;
    std::memcpy(moved + 7, lowPair_, 2);
    return moved;
  }

  void Advance() {
    ++value_;
    lowPair_ += 2;
    if (lowPair_ == lowEnd_) NextHundred();
  }

 private:
  void NextHundred() {
    lowPair_ = kDigitPairs;
    lowEnd_ = kDigitPairs + 200;
    const std::uint32_t hundreds = value_ / 100;
    if (hundreds < 100) {
      front_ = (kBlanks & ~(std::uint64_t{0xFFFF} << 40)) |
               std::uint64_t{kBlankedPairWords[hundreds]} << 40;
    } else {
      // Five columns; beyond them PutColumns is not used.
      front_ = (kBlanks & 0xFF'FFFF'FFFF) | ByteAt('0' + hundreds / 100 % 10, 5) |
               PairAt(hundreds % 100, 6);
      extraColumns_ = 1;
    }
  }

  static constexpr std::uint64_t kBlanks = 0x2020'2020'2020'2020;
  std::uint32_t value_ = 1;
  // Margin, blank and the columns in front of the last two.
  std::uint64_t front_ = kBlanks;
  // The last two columns; for value() below 100, the first digit blank.
  const char* lowPair_ = kBlankedPairs + 2;
  const char* lowEnd_ = kBlankedPairs + 200;
  std::size_t extraColumns_ = 0;
};

/// PutListingCallLine, inline for the many call lines, in the same
/// kCallLineRoom bytes at `out`, for a call of the usual shape: a running number below 100000, a date of 6 and a time of 8
/// characters, a cost that CostWord and a length that DurationWord take.
/// Any other call gives nullptr, and the bytes of the room may have changed.
inline char* PutUsualCallLine(char* out, const RunningNumber& number,
                              const CallRecord& call) {
  std::uint64_t cost = 0;
  std::uint64_t length = 0;
  if (!kWordWrites || number.value() >= 100000 || call.date.size != 6 ||
      call.time.size != 8 || !CostWord(call.cost, cost) ||
      !DurationWord(call.duration, length)) {
    return nullptr;
  }
  // "    nnnn  dd.mm.yy  hh:mm:ss  <number, 22 columns>cccccccc   hh:mm:ss",
  // all behind the running number one further right with a fifth digit:
  // blanks and fixed bytes first, each field over them, the number's blanks
  // behind it.
  out = number.PutColumns(out);
  constexpr char kAroundDate[] = "  dd.mm.yy      ";
  static_assert(sizeof kAroundDate == 16 + 1);
  std::memcpy(out + 9, kAroundDate, 16);
  std::memcpy(out + 11, call.date.bytes + 4, 2);  // yymmdd
  std::memcpy(out + 14, call.date.bytes + 2, 2);
  std::memcpy(out + 17, call.date.bytes, 2);
  std::memcpy(out + 21, call.time.bytes, 8);
  std::memset(out + 29, ' ', 16);
  std::memset(out + 37, ' ', 16);
  std::memcpy(out + 31, call.number.bytes, sizeof call.number.bytes);
  std::memset(out + 31 + call.number.size, ' ', 16);
  std::memset(out + 56, ' ', 16);
  std::memcpy(out + 53, &cost, 8);
  std::memcpy(out + 64, &length, 8);
  return out + 72;
}

/// The builders of the section's lines: each appends its line, without
/// CR LF, to `out`.

/// Margin, "Ger\x84t: ", the number, a blank and the name in quotation marks.
void AppendListingHeading(std::string& out, const DeviceRecord& record);

/// One call line; `runningNumber` counts from 1 and is not limited to 16
/// bits.
void AppendListingCallLine(std::string& out, std::uint32_t runningNumber,
                           const CallRecord& call);

/// "Summe: (<n> Anrufe)" padded to column 53, then the totals as the record
/// holds them.
void AppendListingTotalLine(std::string& out, const DeviceRecord& record);

/// The column header between the section's rules.
inline constexpr std::string_view kListingColumnHeader =
    "    LfdNr. Datum     Uhrzeit   Nummer                Kosten(DM)  L\x84nge";

#endif  // KOSTBUCH_STATEMENT_LISTING_H_
