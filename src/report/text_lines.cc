#include "report/text_lines.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "log/bytes.h"
#include "platform/cp850.h"
#include "report/fields.h"
#include "statement/format.h"
#include "statement/layout.h"

void AppendCostColumn(std::string& out, std::int64_t cents) {
  char text[kMaxCentsText];
  const auto size = static_cast<std::size_t>(PutCents(text, cents) - text);
  if (size < kCostWidth) out.append(kCostWidth - size, ' ');
  out.append(text, size);
}

void AppendUnitsHeader(std::string& out, std::string_view key) {
  const std::size_t start = out.size();
  out += kMargin;
  out += key;
  if (out.size() - start < kUnitsKeyEnd) {
    out.append(kUnitsKeyEnd - (out.size() - start), ' ');
  } else {
    out += ' ';
  }
  out += kUnitsCountsHeader;
}

char* PutUnitsCallLine(char* out, std::uint32_t runningNumber, const CallRecord& call,
                       std::int64_t cents) {
  // Columns as the statement's call line; the number column's last four
  // places hold the units.
  char* p = PutText(out, kMargin);
  *p++ = ' ';
  p = PutInt(p, runningNumber, 4);
  p = PutText(p, "  ");
  p = PutDate(p, TextView(call.date));
  p = PutText(p, "  ");
  p = PutText(p, TextView(call.time));
  p = PutText(p, "  ");
  // Sixteen places and a blank for the number, however wide the columns in front.
  char* const numberEnd = p + 17;
  p = PutText(p, TextView(call.number));
  if (p < numberEnd) {
    std::memset(p, ' ', static_cast<std::size_t>(numberEnd - p));
    p = numberEnd;
  }
  p = PutInt(p, call.units, 4);
  *p++ = ' ';
  char amount[kMaxCentsText];
  const auto size = static_cast<std::size_t>(PutCents(amount, cents) - amount);
  if (size < kCostWidth) {
    std::memset(p, ' ', kCostWidth - size);
    p += kCostWidth - size;
  }
  p = PutText(p, std::string_view(amount, size));
  p = PutText(p, kCostGap);
  return PutDuration(p, call.duration);
}

// Each column at its widest.
static_assert(kUnitsCallLineRoom >= 4 + 1 + kMaxIntText + 2 + 8 + 2 + sizeof(CallRecord::time.bytes) + 2 +
                                        std::max<std::size_t>(sizeof(CallRecord::number.bytes), 17) +
                                        kMaxIntText + 1 + kMaxCentsText + 3 + kMaxDurationText);

namespace {

// `v` (below 10000) right-aligned in four places.
char* PutFourWide(char* out, unsigned v) {
  std::memcpy(out, "    ", 4);
  if (v < 10) {
    out[3] = static_cast<char>('0' + v);
  } else if (v < 100) {
    PutTwoDigits(out + 2, v);
  } else {
    const unsigned high = v / 100;
    if (high < 10) {
      out[1] = static_cast<char>('0' + high);
    } else {
      PutTwoDigits(out, high);
    }
    PutTwoDigits(out + 2, v - high * 100);
  }
  return out + 4;
}

// PutDate of a date of six bytes ("yymmdd" as "dd.mm.yy") as a word, from
// the word of its bytes.
std::uint64_t SixByteDateWord(std::uint64_t word) {
  return (word >> 32 & 0xFFFF) | std::uint64_t{'.'} << 16 | (word >> 16 & 0xFFFF) << 24 | std::uint64_t{'.'} << 40 |
         (word & 0xFFFF) << 48;
}

// The same written at `out`. Reads eight bytes at `yymmdd`.
char* PutSixByteDate(char* out, const char* yymmdd) {
  report_fields_detail::Store8(out, SixByteDateWord(Load8(yymmdd)));
  return out + 8;
}

}  // namespace

void RunningNumberColumn::Carry() {
  ++value_;
  // Nines become zeros up to the first other place, which counts one up;
  // a blank there becomes "1". All nines, or 0 behind the largest number:
  // the text is made anew.
  std::size_t i = size_;
  while (i != 0 && text_[i - 1] == '9') text_[--i] = '0';
  if (i == 0 || value_ == 0) {
    size_ = static_cast<std::size_t>(PutInt(text_, value_, 4) - text_);
  } else {
    text_[i - 1] = text_[i - 1] == ' ' ? '1' : static_cast<char>(text_[i - 1] + 1);
  }
}

namespace {

// The amount of `cents` in the cost column (PutCents right-aligned in
// kCostWidth places, or longer); gives its end.
char* PutCostColumn(char* out, std::int64_t cents) {
  if (cents <= -1000000 || cents >= 1000000) {
    char amount[kMaxCentsText];
    const auto size = static_cast<std::size_t>(PutCents(amount, cents) - amount);
    if (size < kCostWidth) {
      std::memset(out, ' ', kCostWidth - size);
      out += kCostWidth - size;
    }
    return PutText(out, std::string_view(amount, size));
  }
  // "-9999.99" at the widest: written from the right.
  static_assert(kCostWidth == 8);
  std::memset(out, ' ', kCostWidth);
  const auto magnitude = static_cast<unsigned>(cents < 0 ? -cents : cents);
  const unsigned whole = magnitude / 100;
  PutTwoDigits(out + 6, magnitude - whole * 100);
  out[5] = '.';
  char* p = out + 5;
  if (whole < 10) {
    *--p = static_cast<char>('0' + whole);
  } else if (whole < 100) {
    p -= 2;
    PutTwoDigits(p, whole);
  } else {
    const unsigned high = whole / 100;
    p -= 2;
    PutTwoDigits(p, whole - high * 100);
    if (high < 10) {
      *--p = static_cast<char>('0' + high);
    } else {
      p -= 2;
      PutTwoDigits(p, high);
    }
  }
  if (cents < 0) p[-1] = '-';
  return out + kCostWidth;
}

}  // namespace

char* PutKeptCallLine(char* out, const RunningNumberColumn& runningNumber, const KeptCall& call) {
  const std::int32_t units = call.Units();
  if (units < 0 || units >= 10000 || call.Date().size() != 6 || !call.Printable()) [[unlikely]] {
    char line[kUnitsCallLineRoom];
    const char* end = PutUnitsCallLine(line, runningNumber.Value(), call.Record(), call.Cents());
    return PutVisibleFrom850(out, std::string_view(line, static_cast<std::size_t>(end - line)));
  }
  // Printable ASCII shows as it stands. The columns of PutUnitsCallLine,
  // each of fixed width written with copies of fixed size; what a copy
  // writes behind its field the next field writes over.
  char* p = PutText(out, kMargin);
  *p++ = ' ';
  p = runningNumber.Put(p);
  std::memcpy(p, "  ", 2);
  p = PutSixByteDate(p + 2, call.DateBytes());
  std::memcpy(p, "  ", 2);
  std::memcpy(p + 2, call.TimeBytes(), 8);
  p += 2 + call.Time().size();
  std::memcpy(p, "  ", 2);
  p += 2;
  // Sixteen places and a blank for the number.
  std::memcpy(p, call.NumberBytes(), 16);
  std::memset(p + call.Number().size(), ' ', 17);
  p = PutFourWide(p + 17, static_cast<unsigned>(units));
  *p++ = ' ';
  p = PutCostColumn(p, call.Cents());
  p = PutText(p, kCostGap);
  return PutLength(p, call.Duration());
}

static_assert(kKeptCallLineRoom >= kUnitsCallLineRoom + 32, "the short way's copies of fixed size fit");

char* KeptCallLines::Put(char* out, const RunningNumberColumn& runningNumber, const KeptCall& call) {
  const std::int32_t units = call.Units();
  const std::int64_t cents = call.Cents();
  // Units from 0 to 9999 and amounts from -9999.99 to 9999.99, each in one
  // unsigned comparison.
  if (static_cast<std::uint32_t>(units) >= 10000 || static_cast<std::uint64_t>(cents) + 999999 >= 1999999 ||
      !call.PrintableWithSixByteDate()) [[unlikely]] {
    return PutKeptCallLine(out, runningNumber, call);
  }
  // PutKeptCallLine's short way, its columns of fixed width.
  char* p = PutText(out, kMargin);
  *p++ = ' ';
  p = runningNumber.Put(p);
  std::memcpy(p, "  ", 2);
  const std::uint64_t date = Load8(call.DateBytes()) & 0xFFFFFFFFFFFFu;
  if (date != date_) {
    date_ = date;
    dateText_ = SixByteDateWord(date);
  }
  report_fields_detail::Store8(p + 2, dateText_);
  std::memcpy(p + 10, "  ", 2);
  std::memcpy(p + 12, call.TimeBytes(), 8);
  p += 12 + call.Time().size();
  std::memcpy(p, "  ", 2);
  p += 2;
  std::memcpy(p, call.NumberBytes(), 16);
  std::memset(p + call.Number().size(), ' ', 17);
  p += 17;
  // Units below 10000 and amounts below 10000.00 either way: the key tells
  // them apart.
  const std::uint64_t key = std::uint64_t{static_cast<std::uint32_t>(units)} << 32 |
                            static_cast<std::uint32_t>(static_cast<std::int32_t>(cents));
  Columns& columns = columns_[(key * 0x9E3779B97F4A7C15u) >> (64 - kSlotBits)];
  if (columns.key != key) {
    columns.key = key;
    char* q = PutFourWide(columns.text, static_cast<unsigned>(units));
    *q++ = ' ';
    PutText(PutCostColumn(q, cents), kCostGap);
  }
  std::memcpy(p, columns.text, sizeof columns.text);
  return PutLength(p + sizeof columns.text, call.Duration());
}

static_assert(4 + 1 + kCostWidth + kCostGap.size() == 16, "units, amount and gap fill a held text");

void AppendUnitsCallLine(std::string& out, std::uint32_t runningNumber, const CallRecord& call,
                         std::int64_t cents) {
  char line[kUnitsCallLineRoom];
  out.append(line, static_cast<std::size_t>(PutUnitsCallLine(line, runningNumber, call, cents) - line));
}

void AppendUnitsListingTotal(std::string& out, const Tally& tally) {
  const std::size_t start = out.size();
  out += kMargin;
  out += "Summe: (";
  AppendInt(out, tally.calls);
  out += " Anrufe)";
  // Units in columns 49-52, under those of the calls.
  if (out.size() - start < 48) {
    out.append(48 - (out.size() - start), ' ');
  } else {
    out += ' ';
  }
  AppendInt(out, tally.units, 4);
  out += ' ';
  AppendCostColumn(out, tally.cents);
  out += kCostGap;
  AppendDuration(out, tally.seconds);
}

void AppendUnitsRow(std::string& out, std::string_view key, const Tally& tally) {
  const std::size_t start = out.size();
  out += key;
  if (out.size() - start < kUnitsKeyEnd) {
    out.append(kUnitsKeyEnd - (out.size() - start), ' ');
  } else {
    out += ' ';
  }
  AppendInt(out, tally.units, 5);
  out += "  ";
  AppendInt(out, tally.calls, 4);
  out += kCostGap;
  AppendCostColumn(out, tally.cents);
  out += kCostGap;
  AppendDuration(out, tally.seconds);
}

std::string FittedCp850(std::string_view utf8, std::size_t columns) {
  std::string text = Cp850FromUtf8(utf8, Utf8To850::kRepairedLogLine).value_or(std::string());
  if (text.size() > columns) {
    text.resize(columns < 3 ? columns : columns - 3);
    text.append(std::min<std::size_t>(columns, 3), '.');
  }
  return text;
}
