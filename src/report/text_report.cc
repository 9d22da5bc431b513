#include "report/text_report.h"

#include <array>
#include <vector>

#include "platform/cp850.h"
#include "report/totals.h"
#include "statement/compose.h"
#include "statement/format.h"
#include "statement/layout.h"
#include "statement/listing.h"
#include "statement/summary.h"

namespace {

// The statement's lines, composed in code page 850, leave as the options
// ask.
class TextLines : public StatementSink<TextLines> {
 public:
  TextLines(const ReportOptions& options, ReportOutput& out)
      : legacy_(options.legacy), euro_(options.currency == Currency::kEUR), out_(out) {}

  void Line(std::string_view line) {
    std::string& text = out_.text();
    if (legacy_) {
      text.append(line);
      text += "\r\n";
    } else {
      AppendUtf8From850(text, line);
      text += '\n';
    }
    out_.Spill();
  }
  template <typename Build>
  void LineWith(Build&& build) {
    line_.clear();
    build(line_);
    Line(line_);
  }
  char* CallLineRoom() { return callLine_; }
  void EndCallLine(char* end) { Line(std::string_view(callLine_, static_cast<std::size_t>(end - callLine_))); }
  // A column header with the currency's name; "Kosten(EUR)" takes one of
  // the two blanks behind "Kosten(DM)", so the columns stay.
  void ColumnHeader(std::string_view header) {
    if (!euro_) return Line(header);
    std::string text(header);
    const std::size_t at = text.find("Kosten(DM)  ");
    if (at != std::string::npos) text.replace(at, 12, "Kosten(EUR) ");
    Line(text);
  }

 private:
  bool legacy_;
  bool euro_;
  ReportOutput& out_;
  std::string line_;
  char callLine_[kCallLineRoom];
};

// The line of a report that selected no call, ahead of its empty tables.
void NoCalls(TextLines& lines, const Selection& selection) {
  lines.Line(std::string(kMargin) + NoCallsText(selection, "..."));
  lines.Line("");
}

class TextWriter : public ReportWriter {
 public:
  TextWriter(const ReportOptions& options, ReportOutput& out)
      : selection_(options.selection), legacy_(options.legacy), lines_(options, out) {}

  // With --legacy the costs and their sums are the statement's own,
  // unrounded; else each call shows its amount and the sums add them up.
  void Call(const ReportCall& call) override {
    CallRecord record = call.record;
    if (!legacy_) record.cost = static_cast<double>(call.cents) / 100;
    const int slot = record.device - kFirstDevice;
    Seen(record.device);
    DeviceRecord& device = records_[slot];
    device.deviceName = record.deviceName;
    device.totalCost += record.cost;
    device.totalDuration += record.duration;
    device.callCount += 1;
    cents_[slot] += call.cents;
    calls_[slot].push_back(record);
    anyCall_ = true;
  }
  void SkippedZero(std::uint8_t device) override { Seen(device); }

  void Finish() override {
    // --legacy gives kostbuch's statement to the byte, which has no such line.
    if (!legacy_ && !anyCall_) NoCalls(lines_, selection_);
    std::array<const DeviceRecord*, kDeviceSlots> records{};
    std::int64_t cents = 0;
    for (int slot = 0; slot < kDeviceSlots; ++slot) {
      if (!seen_[slot]) continue;
      if (!legacy_) records_[slot].totalCost = static_cast<double>(cents_[slot]) / 100;
      records[slot] = &records_[slot];
      cents += cents_[slot];
    }
    // The statement's sum in device order, or the sum of the amounts shown.
    GrandTotal total = AddedTotals(records);
    if (!legacy_) total.cost = static_cast<double>(cents) / 100;
    ComposeStatement(
        lines_, records,
        [this](const DeviceRecord& record) -> const std::vector<CallRecord>& {
          return calls_[record.device - kFirstDevice];
        },
        total);
  }

 private:
  void Seen(std::uint8_t device) {
    const int slot = device - kFirstDevice;
    seen_[slot] = true;
    records_[slot].device = device;
  }

  const Selection& selection_;
  bool legacy_;
  bool anyCall_ = false;
  TextLines lines_;
  std::array<DeviceRecord, kDeviceSlots> records_{};
  std::array<bool, kDeviceSlots> seen_{};
  std::array<std::int64_t, kDeviceSlots> cents_{};
  std::array<std::vector<CallRecord>, kDeviceSlots> calls_;
};

// The group's key in the summary's name column (41 wide up to "Anrufe").
constexpr std::size_t kGroupKeyWidth = 41;

std::string GroupTableTitle(const GroupTable& table) {
  std::string title(kMargin);
  if (table.top != 0) {
    title += "Die " + std::to_string(table.top) + " teuersten: ";
  } else {
    title += "Kosten nach ";
  }
  std::string by(GroupTitle(table.by));
  title += *Cp850FromUtf8(by);
  return title;
}

}  // namespace

std::unique_ptr<ReportWriter> MakeTextWriter(const ReportOptions& options, ReportOutput& out) {
  return std::make_unique<TextWriter>(options, out);
}

void WriteTextGroups(const GroupTable& table, const ReportOptions& options, ReportOutput& out) {
  TextLines lines(options, out);
  if (table.total.calls == 0) NoCalls(lines, options.selection);
  lines.Line(GroupTableTitle(table));
  lines.Line(kDoubleRule);
  // The summary's header with the group's title in place of "Nummer  Gerät".
  const std::string_view counts = kSummaryColumnHeader.substr(kMargin.size() + kGroupKeyWidth - 1);
  std::string header(kMargin);
  header += *Cp850FromUtf8(GroupTitle(table.by));
  header.append(kMargin.size() + kGroupKeyWidth - 1 - header.size(), ' ');
  header += counts;
  lines.ColumnHeader(header);
  lines.Line(kSingleRule);
  for (const GroupRow& row : table.rows) {
    lines.LineWith([&](std::string& line) {
      line += kMargin;
      std::string key = row.key.empty() ? "(ohne Datum)" : row.key;
      if (!row.name.empty()) key += " " + row.name;
      // Keys come from the log (code page 850) or are plain ASCII.
      const std::optional<std::string> bytes = Cp850FromUtf8(key);
      const std::string shown = bytes ? *bytes : key;
      line += shown;
      if (shown.size() < kGroupKeyWidth) line.append(kGroupKeyWidth - shown.size(), ' ');
      AppendInt(line, row.tally.calls, 4);
      line += kCostGap;
      AppendCost(line, static_cast<double>(row.tally.cents) / 100, kCostWidth, kCostDecimals);
      line += kCostGap;
      AppendDuration(line, row.tally.seconds);
    });
  }
  lines.Line(kSingleRule);
  lines.LineWith([&](std::string& line) {
    AppendSummaryTotalLine(line, table.total.calls, static_cast<double>(table.total.cents) / 100,
                           table.total.seconds);
  });
  lines.Line(kDoubleRule);
}
