#include "report/text_report.h"

#include <algorithm>
#include <array>
#include <span>
#include <vector>

#include "platform/cp850.h"
#include "log/bytes.h"
#include "report/kept_calls.h"
#include "report/listed_calls.h"
#include "report/rows.h"
#include "report/text_lines.h"
#include "report/title_block.h"
#include "report/totals.h"
#include "report/visible.h"
#include "statement/compose.h"
#include "statement/format.h"
#include "statement/layout.h"
#include "statement/listing.h"
#include "statement/summary.h"

namespace {

// The statement's lines, composed in code page 850, leave as the options
// ask. They are written in place into one block of rows, which goes out
// as a whole.
class TextLines : public StatementSink<TextLines> {
 public:
  TextLines(const ReportOptions& options, ReportOutput& out)
      : legacy_(options.legacy), euro_(options.currency == Currency::kEUR), rows_(out) {}

  void Line(std::string_view line) {
    char* p = rows_.Room(kMaxVisibleFrom850 * line.size() + 2);
    if (legacy_) {
      p = PutText(p, line);
      *p++ = '\r';
    } else {
      // The log's control bytes are shown, never sent: an ESC from a
      // log clears no screen.
      p = PutVisibleFrom850(p, line);
    }
    *p++ = '\n';
    rows_.Add(p);
  }
  template <typename Build>
  void LineWith(Build&& build) {
    line_.clear();
    build(line_);
    Line(line_);
  }
  // The statement's call line is written in the block itself, where
  // --legacy takes it as it stands.
  char* CallLineRoom() { return legacy_ ? rows_.Room(kCallLineRoom + 2) : callLine_; }
  void EndCallLine(char* end) {
    if (!legacy_) return Line(std::string_view(callLine_, static_cast<std::size_t>(end - callLine_)));
    *end++ = '\r';
    *end++ = '\n';
    rows_.Add(end);
  }
  // Kept calls' lines, written in the block itself in one run, each
  // numbered and then handed to each(call). Out of line: the one place the
  // line writer is called from, it is inlined there.
  template <typename Each>
  [[gnu::noinline]] void KeptCallRun(KeptCallLines& writer, RunningNumberColumn& runningNumber,
                                     std::span<const KeptCall> calls, Each&& each) {
    char* p = rows_.Room(calls.size() * (kKeptCallLineRoom + 1));
    for (const KeptCall& call : calls) {
      p = writer.Put(p, runningNumber, call);
      *p++ = '\n';
      runningNumber.Next();
      each(call);
    }
    rows_.Add(p);
  }
  // A line in UTF-8 behind the margin, for the head of the report.
  void HeadLine(std::string_view utf8) {
    line_.clear();
    if (!utf8.empty()) line_ += kMargin;
    // A device's name in the head comes from the log: its control bytes
    // are shown, never sent.
    AppendVisible(line_, utf8);
    line_ += '\n';
    rows_.Add(PutText(rows_.Room(line_.size()), line_));
  }
  // A column header with the currency's name; "Kosten(EUR)" takes one of
  // the two blanks behind "Kosten(DM)", so the columns stay.
  void ColumnHeader(std::string_view header) {
    if (!euro_) return Line(header);
    std::string text(header);
    const std::size_t at = text.find("Kosten(DM)  ");
    if (at != std::string::npos) text.replace(at, 12, "Kosten(EUR) ");
    Line(text);
  }
  // Writes the lines kept out; the last call of a writer.
  void Flush() { rows_.Flush(); }

 private:
  bool legacy_;
  bool euro_;
  RowBlock rows_;
  std::string line_;
  char callLine_[kCallLineRoom];
};

// The line of a report that selected no call, ahead of its empty tables.
void NoCalls(TextLines& lines, const Selection& selection) {
  lines.Line(std::string(kMargin) + NoCallsText(selection, "..."));
  lines.Line("");
}

// The head of the report: title, period, selection, pricing, the day it
// was made, and an empty line.
void TitleHead(TextLines& lines, const TitleBlock& block) {
  for (const std::string& line : TitleLines(block)) lines.HeadLine(line);
  lines.HeadLine("");
}

class TextWriter : public ReportWriter {
  // Listing lines written in one run: room for 32 of the widest.
  static constexpr std::size_t kKeptLinesAtOnce = 32;

 public:
  TextWriter(const ReportOptions& options, ReportOutput& out)
      : options_(options), selection_(options.selection), legacy_(options.legacy), lines_(options, out),
        named_(options.names != nullptr) {}

  void Call(const ReportCall& call) override { Calls(std::span<const ReportCall>(&call, 1)); }
  // One loop over the run for each setting, each call kept inline.
  void Calls(std::span<const ReportCall> calls) override {
    if (legacy_) [[unlikely]] {
      for (const ReportCall& call : calls) {
        AddDay(call.day);
        LegacyCall(call.record);
      }
    } else if (named_) {
      for (const ReportCall& call : calls) {
        Keep(call);
        parties_[call.record.device - kFirstDevice].Add(call.party);
      }
    } else {
      for (const ReportCall& call : calls) Keep(call);
    }
  }
  void SkippedZero(std::uint8_t device) override { Seen(device); }

  void Finish() override {
    // A device with a call taken is seen, as one with a call --skip-zero
    // dropped: its calls are counted, which spares a mark per call.
    for (int slot = 0; slot < kDeviceSlots; ++slot) {
      if (calls_[slot].size() != 0) {
        Seen(static_cast<std::uint8_t>(kFirstDevice + slot));
        anyCall_ = true;
      }
    }
    // --legacy gives kostbuch's statement to the byte, which has no such line.
    if (!legacy_) {
      TitleHead(lines_, MakeTitleBlock(options_, "Einzelverbindungsnachweis", days_));
      if (!anyCall_) NoCalls(lines_, selection_);
      for (int slot = 0; slot < kDeviceSlots; ++slot)
        if (seen_[slot]) Section(slot);
      Summary();
      lines_.Flush();
      return;
    }
    // The statement itself, its costs and sums unrounded.
    std::array<const DeviceRecord*, kDeviceSlots> records{};
    for (int slot = 0; slot < kDeviceSlots; ++slot)
      if (seen_[slot]) records[slot] = &records_[slot];
    ComposeStatement(
        lines_, records,
        [this](const DeviceRecord& record) { return KeptRecords(calls_[record.device - kFirstDevice]); },
        AddedTotals(records));
    lines_.Flush();
  }

 private:
  [[gnu::always_inline]] void AddDay(int day) {
    // Calls of a day stand together: the span changes only with the day.
    if (day != spanDay_) [[unlikely]] {
      spanDay_ = day;
      days_.Add(day);
    }
  }
  // Each call shows its amount, and the sums, made as the calls are
  // listed, add them up.
  [[gnu::always_inline]] void Keep(const ReportCall& call) {
    const CallRecord& record = call.record;
    const int slot = record.device - kFirstDevice;
    AddDay(call.day);
    calls_[slot].Add(record, call.cents, PrintableTexts(record, call.day != kNoDay));
    names_[slot].Add(record.deviceName, call.day);
  }
  // With --legacy the costs and their sums are the statement's own,
  // unrounded, and each call keeps its logged cost. Out of line, so that
  // the usual call saves and restores fewer registers.
  [[gnu::noinline]] void LegacyCall(const CallRecord& record) {
    const int slot = record.device - kFirstDevice;
    DeviceRecord& device = records_[slot];
    device.deviceName = record.deviceName;
    device.totalCost += record.cost;
    device.totalDuration += record.duration;
    device.callCount += 1;
    calls_[slot].Add(record, KeptCall::CostBits(record.cost));
  }

  // A device's section with the units column and amounts in cents; its
  // heading names each name its calls carried, from the day first seen.
  void Section(int slot) {
    lines_.LineWith([&](std::string& line) {
      line += kMargin;
      line += "Ger\x84t: ";
      AppendInt(line, records_[slot].device);
      line += ' ';
      line += names_[slot].Empty() ? std::string("\"\"") : names_[slot].Text();
    });
    lines_.Line(kDoubleRule);
    lines_.ColumnHeader(kUnitsListingHeader);
    lines_.Line(kSingleRule);
    RunningNumberColumn runningNumber;
    Tally& tally = tallies_[slot];
    const auto count = [&tally](const KeptCall& call) { tally.Add(call.Cents(), call.Duration(), call.Units()); };
    std::size_t index = 0;
    calls_[slot].ForEachPiece(kKeptLinesAtOnce, [&](std::span<const KeptCall> piece) {
      if (!named_) return lines_.KeptCallRun(keptLines_, runningNumber, piece, count);
      for (const KeptCall& call : piece) {
        lines_.KeptCallRun(keptLines_, runningNumber, std::span<const KeptCall>(&call, 1), count);
        // The party called, under the number, within the line's width.
        if (const char* party = parties_[slot].At(index++)) {
          lines_.LineWith([&](std::string& line) {
            line.assign(kListingNumberColumn, ' ');
            line += FittedCp850(party, kTextLineWidth - kListingNumberColumn);
          });
        }
      }
    });
    lines_.Line(kSingleRule);
    lines_.LineWith([&](std::string& line) { AppendUnitsListingTotal(line, tally); });
    lines_.Line(kDoubleRule);
    lines_.Line("");
  }

  void Summary() {
    lines_.Line(kSummaryTitle);
    lines_.Line(kDoubleRule);
    std::string header;
    AppendUnitsHeader(header, "Nummer  Ger\x84t");
    lines_.ColumnHeader(header);
    lines_.Line(kSingleRule);
    Tally total;
    for (int slot = 0; slot < kDeviceSlots; ++slot) {
      if (!seen_[slot]) continue;
      const DeviceRecord& record = records_[slot];
      lines_.LineWith([&](std::string& line) {
        std::string key(kMargin);
        key += "  ";
        AppendInt(key, record.device);
        key += "    ";
        if (!names_[slot].Empty()) key += TextView(names_[slot].Latest());
        AppendUnitsRow(line, key, tallies_[slot]);
      });
      total.Add(tallies_[slot]);
    }
    lines_.Line(kSingleRule);
    lines_.LineWith([&](std::string& line) { AppendUnitsRow(line, "    Summe:", total); });
    lines_.Line(kDoubleRule);
    lines_.LineWith([](std::string& line) { AppendClosingLine(line); });
  }

  void Seen(std::uint8_t device) {
    const int slot = device - kFirstDevice;
    seen_[slot] = true;
    records_[slot].device = device;
  }

  const ReportOptions& options_;
  const Selection& selection_;
  DaySpan days_;
  int spanDay_ = kNoDay;  // the day last added to days_; adding kNoDay changes nothing
  bool legacy_;
  bool anyCall_ = false;  // set in Finish
  TextLines lines_;
  std::array<DeviceRecord, kDeviceSlots> records_{};
  std::array<bool, kDeviceSlots> seen_{};
  // Each device's sums, added up as Section lists its calls: Summary reads
  // them, so it comes after every Section.
  std::array<Tally, kDeviceSlots> tallies_{};
  std::array<KeptCalls, kDeviceSlots> calls_;
  std::array<DeviceNames, kDeviceSlots> names_;
  KeptCallLines keptLines_;
  bool named_;
  std::array<PartyList, kDeviceSlots> parties_;
};



}  // namespace

std::unique_ptr<ReportWriter> MakeTextWriter(const ReportOptions& options, ReportOutput& out) {
  return std::make_unique<TextWriter>(options, out);
}

namespace {

// A key with the device's name behind it, in code page 850 (keys come from
// the log or are plain ASCII).
std::string KeyText(const std::string& key, GroupBy by, const std::string& name) {
  std::string text = key.empty() ? "(ohne Datum)" : key;
  if (by == GroupBy::kDevice && !name.empty()) text += " " + name;
  const std::optional<std::string> bytes = Cp850FromUtf8(text);
  return bytes ? *bytes : text;
}

}  // namespace

void WriteTextGroups(const GroupTable& table, const ReportOptions& options, ReportOutput& out) {
  TextLines lines(options, out);
  TitleHead(lines, MakeTitleBlock(options, GroupTableTitle(table), table.days));
  if (table.total.calls == 0) NoCalls(lines, options.selection);
  std::string header;
  if (table.by2 == GroupBy::kNone) {
    lines.Line(kDoubleRule);
    AppendUnitsHeader(header, *Cp850FromUtf8(GroupTitle(table.by)));
    lines.ColumnHeader(header);
    lines.Line(kSingleRule);
    for (const GroupRow& row : table.rows) {
      lines.LineWith([&](std::string& line) {
        std::string shown = KeyText(row.key, table.by, row.name);
        // A number's party from the phone book is cut to the key's column.
        if (table.by == GroupBy::kNumber && !row.name.empty()) {
          const std::optional<std::string> number = Cp850FromUtf8(row.key);
          shown = number ? *number : row.key;
          const std::size_t room = kUnitsKeyEnd - kMargin.size();
          if (shown.size() + 1 < room) shown += " " + FittedCp850(row.name, room - shown.size() - 1);
        }
        AppendUnitsRow(line, std::string(kMargin) + shown, row.tally);
      });
    }
    lines.Line(kSingleRule);
    lines.LineWith([&](std::string& line) { AppendUnitsRow(line, "    Summe:", table.total); });
    lines.Line(kDoubleRule);
    lines.Flush();
    return;
  }

  // Pairs: a table for each first key with a row for each second key and
  // its subtotal, then the grand total.
  AppendUnitsHeader(header, *Cp850FromUtf8(GroupTitle(table.by2)));
  const std::string firstTitle = *Cp850FromUtf8(GroupTitle(table.by));
  bool open = false;
  std::string first;
  Tally subtotal;
  const auto close = [&] {
    lines.Line(kSingleRule);
    lines.LineWith([&](std::string& line) { AppendUnitsRow(line, "    Summe:", subtotal); });
    lines.Line(kDoubleRule);
    lines.Line("");
  };
  for (const GroupRow& row : table.rows) {
    if (!open || row.key != first) {
      if (open) close();
      open = true;
      first = row.key;
      subtotal = Tally();
      lines.Line(std::string(kMargin) + firstTitle + ": " + KeyText(row.key, table.by, row.name));
      lines.Line(kDoubleRule);
      lines.ColumnHeader(header);
      lines.Line(kSingleRule);
    }
    lines.LineWith([&](std::string& line) {
      AppendUnitsRow(line, std::string(kMargin) + KeyText(row.key2, table.by2, row.name), row.tally);
    });
    subtotal.Add(row.tally);
  }
  if (open) close();
  lines.Line(kDoubleRule);
  lines.LineWith([&](std::string& line) { AppendUnitsRow(line, "    Gesamtsumme:", table.total); });
  lines.Line(kDoubleRule);
  lines.Flush();
}
