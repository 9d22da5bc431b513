#include "report/text_report.h"

#include <array>
#include <vector>

#include "platform/cp850.h"
#include "report/totals.h"
#include "statement/format.h"
#include "statement/layout.h"
#include "statement/listing.h"
#include "statement/summary.h"

namespace {

// Lines are built in code page 850 with the statement's own builders and
// leave as the options ask.
class TextLines {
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
  void LineWith(Build build) {
    line_.clear();
    build(line_);
    Line(line_);
  }
  // A column header with the currency's name; "Kosten(EUR)" takes one of
  // the two blanks behind "Kosten(DM)", so the columns stay.
  void Header(std::string_view header) {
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
};

// The line of a report that selected no call, ahead of its empty tables.
void NoCalls(TextLines& lines, const Selection& selection) {
  lines.Line(std::string(kMargin) + NoCallsText(selection, "..."));
  lines.Line("");
}

class TextWriter : public ReportWriter {
 public:
  TextWriter(const ReportOptions& options, ReportOutput& out)
      : currency_(options.currency),
        selection_(options.selection),
        legacy_(options.legacy),
        lines_(options, out) {}

  void Call(const ReportCall& call) override {
    CallRecord record = call.record;
    record.cost = InCurrency(record.cost, currency_);
    totals_.Add(record, record.cost);
    calls_[record.device - kFirstDevice].push_back(record);
  }
  void SkippedZero(std::uint8_t device) override { totals_.Seen(device); }

  void Finish() override {
    // --legacy gives the drop-in's statement to the byte, which has no such line.
    if (totals_.Grand().calls == 0 && !legacy_) NoCalls(lines_, selection_);
    for (int device = kFirstDevice; device <= kLastDevice; ++device) {
      const DeviceRecord* record = totals_.Find(device);
      if (record != nullptr) Section(*record, calls_[device - kFirstDevice]);
    }
    Summary();
  }

 private:
  void Section(const DeviceRecord& record, const std::vector<CallRecord>& calls) {
    lines_.LineWith([&](std::string& line) { AppendListingHeading(line, record); });
    lines_.Line(kDoubleRule);
    lines_.Header(kListingColumnHeader);
    lines_.Line(kSingleRule);
    std::uint32_t runningNumber = 1;
    for (const CallRecord& call : calls) {
      lines_.LineWith([&](std::string& line) { AppendListingCallLine(line, runningNumber, call); });
      ++runningNumber;
    }
    lines_.Line(kSingleRule);
    lines_.LineWith([&](std::string& line) { AppendListingTotalLine(line, record); });
    lines_.Line(kDoubleRule);
    lines_.Line("");
  }

  void Summary() {
    lines_.Line(kSummaryTitle);
    lines_.Line(kDoubleRule);
    lines_.Header(kSummaryColumnHeader);
    lines_.Line(kSingleRule);
    for (int device = kFirstDevice; device <= kLastDevice; ++device) {
      const DeviceRecord* record = totals_.Find(device);
      if (record == nullptr) continue;
      lines_.LineWith([&](std::string& line) { AppendSummaryDeviceLine(line, *record); });
    }
    const Tally total = totals_.Grand();
    lines_.Line(kSingleRule);
    lines_.LineWith([&](std::string& line) {
      AppendSummaryTotalLine(line, total.calls, total.cost, total.seconds);
    });
    lines_.Line(kDoubleRule);
    lines_.LineWith([](std::string& line) { AppendClosingLine(line); });
  }

  Currency currency_;
  const Selection& selection_;
  bool legacy_;
  TextLines lines_;
  DeviceTotals totals_;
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
  lines.Header(header);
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
      AppendCost(line, row.tally.cost, kCostWidth, kCostDecimals);
      line += kCostGap;
      AppendDuration(line, row.tally.seconds);
    });
  }
  lines.Line(kSingleRule);
  lines.LineWith([&](std::string& line) {
    AppendSummaryTotalLine(line, table.total.calls, table.total.cost, table.total.seconds);
  });
  lines.Line(kDoubleRule);
}
