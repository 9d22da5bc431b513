#include "statement/summary.h"

#include "log/text.h"
#include "statement/format.h"
#include "statement/layout.h"
#include "statement/output.h"

namespace {

constexpr std::string_view kTitle = "    Gesamt\x81" "bersicht";
constexpr std::string_view kColumnHeader =
    "    Nummer  Ger\x84t                           Anrufe  Kosten(DM)  L\x84nge";
constexpr std::size_t kNameColumn = 33;

std::string CountCostAndLength(std::int64_t calls, double cost,
                               std::int64_t seconds) {
  std::string text = PadLeft(IntToText(calls), ' ', 4);
  text += "   ";
  text += FormatCost(cost, kCostWidth, kCostDecimals);
  text += kCostGap;
  text += FormatDuration(seconds);
  return text;
}

}  // namespace

std::string SummaryDeviceLine(const DeviceRecord& record) {
  const std::string_view name = TextView(record.deviceName);
  std::string line(kMargin);
  line += "  ";
  line += IntToText(record.device);
  line += "    ";
  line += name;
  line += RepeatChar(' ', name.size() < kNameColumn ? kNameColumn - name.size()
                                                    : 0);
  line += CountCostAndLength(record.callCount, record.totalCost,
                             record.totalDuration);
  return line;
}

std::string SummaryTotalLine(std::int64_t calls, double cost,
                             std::int64_t seconds) {
  std::string line(kMargin);
  line += "Summe:";
  line += RepeatChar(' ', 35);
  line += CountCostAndLength(calls, cost, seconds);
  return line;
}

void WriteSummary(RunState& state) {
  // 64-bit sums: eight 32-bit counts or lengths cannot overflow them.
  std::int64_t calls = 0;
  double cost = 0;
  std::int64_t seconds = 0;
  WriteOutLine(state, kTitle);
  WriteOutLine(state, kDoubleRule);
  WriteOutLine(state, kColumnHeader);
  WriteOutLine(state, kSingleRule);
  for (const DeviceRecord* record : state.devices) {
    if (record == nullptr) continue;
    WriteOutLine(state, SummaryDeviceLine(*record));
    calls += record->callCount;
    cost += record->totalCost;
    seconds += record->totalDuration;
  }
  WriteOutLine(state, kSingleRule);
  WriteOutLine(state, SummaryTotalLine(calls, cost, seconds));
  WriteOutLine(state, kDoubleRule);
  std::string closing(kMargin);
  closing += "Diese Statistik wurde mit KOSTBUCH ";
  closing += kStatementCredit;
  closing += " erstellt";
  WriteOutLine(state, closing);
}
