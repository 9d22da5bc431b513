#include "report/text_lines.h"

#include <algorithm>
#include <cstring>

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

// The count of digits of `v` (below 10000).
std::size_t DigitsOf(unsigned v) { return v < 100 ? (v < 10 ? 1 : 2) : (v < 1000 ? 3 : 4); }

// `v` (below 10000) right-aligned in four places.
char* PutFourWide(char* out, unsigned v) {
  std::memcpy(out, "    ", 4);
  PutWhole(out + 4 - DigitsOf(v), v);
  return out + 4;
}

}  // namespace

char* PutKeptCallLine(char* out, std::uint32_t runningNumber, const KeptCall& call) {
  const std::int32_t units = call.Units();
  if (runningNumber >= 10000 || units < 0 || units >= 10000 || call.Date().size() != 6) {
    return PutUnitsCallLine(out, runningNumber, call.Record(), call.Cents());
  }
  // The columns of PutUnitsCallLine, each of fixed width written with
  // copies of fixed size; what a copy writes behind its field the next
  // field writes over.
  char* p = PutText(out, kMargin);
  *p++ = ' ';
  p = PutFourWide(p, runningNumber);
  std::memcpy(p, "  ", 2);
  p = PutDate(p + 2, call.Date());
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
  char amount[kMaxCentsText];
  const auto size = static_cast<std::size_t>(PutAmount(amount, call.Cents()) - amount);
  if (size < kCostWidth) {
    std::memset(p, ' ', kCostWidth);
    std::memcpy(p + kCostWidth - size, amount, kCostWidth);
    p += kCostWidth;
  } else {
    p = PutText(p, std::string_view(amount, size));
  }
  p = PutText(p, kCostGap);
  return PutLength(p, call.Duration());
}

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
