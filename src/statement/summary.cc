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

void AppendCountCostAndLength(std::string& out, std::int64_t calls,
                              double cost, std::int64_t seconds) {
  AppendInt(out, calls, 4);
  out += "   ";
  AppendCost(out, cost, kCostWidth, kCostDecimals);
  out += kCostGap;
  AppendDuration(out, seconds);
}

}  // namespace

void AppendSummaryDeviceLine(std::string& out, const DeviceRecord& record) {
  const std::string_view name = TextView(record.deviceName);
  out += kMargin;
  out += "  ";
  AppendInt(out, record.device);
  out += "    ";
  out += name;
  if (name.size() < kNameColumn) out.append(kNameColumn - name.size(), ' ');
  AppendCountCostAndLength(out, record.callCount, record.totalCost,
                           record.totalDuration);
}

void AppendSummaryTotalLine(std::string& out, std::int64_t calls, double cost,
                            std::int64_t seconds) {
  out += kMargin;
  out += "Summe:";
  out.append(35, ' ');
  AppendCountCostAndLength(out, calls, cost, seconds);
}

std::string SummaryDeviceLine(const DeviceRecord& record) {
  std::string line;
  AppendSummaryDeviceLine(line, record);
  return line;
}

std::string SummaryTotalLine(std::int64_t calls, double cost,
                             std::int64_t seconds) {
  std::string line;
  AppendSummaryTotalLine(line, calls, cost, seconds);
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
    WriteOutLineWith(state, [record](std::string& out) {
      AppendSummaryDeviceLine(out, *record);
    });
    calls += record->callCount;
    cost += record->totalCost;
    seconds += record->totalDuration;
  }
  WriteOutLine(state, kSingleRule);
  WriteOutLineWith(state, [calls, cost, seconds](std::string& out) {
    AppendSummaryTotalLine(out, calls, cost, seconds);
  });
  WriteOutLine(state, kDoubleRule);
  WriteOutLineWith(state, [](std::string& out) {
    out += kMargin;
    out += "Diese Statistik wurde mit KOSTBUCH ";
    out += kStatementCredit;
    out += " erstellt";
  });
}
