/*
 * Builds summary lines by appending to the caller's string, with one shared helper for the count,
 * cost and length so that device lines and the total line keep their figures in the same columns.
 */
#include "statement/summary.h"

#include "log/text.h"
#include "statement/format.h"
#include "statement/layout.h"

namespace {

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
  static_assert(kFirstDevice >= 10 && kLastDevice <= 99, "the device column holds two digits");
  AppendInt(out, record.device);
  out += "    ";
  out += name;
  // The test keeps the unsigned subtraction from wrapping: a name over 33 characters goes out
  // whole and pushes the figures right.
  if (name.size() < kNameColumn) out.append(kNameColumn - name.size(), ' ');
  AppendCountCostAndLength(out, record.callCount, record.totalCost,
                           record.totalDuration);
}

void AppendSummaryTotalLine(std::string& out, std::int64_t calls, double cost,
                            std::int64_t seconds) {
  out += kMargin;
  out += "Summe:";
  // 6 + 35 = 41 characters, as many as the device line's 2 + 2 + 4 + 33, so the figures start in
  // the same column.
  out.append(35, ' ');
  AppendCountCostAndLength(out, calls, cost, seconds);
}

void AppendClosingLine(std::string& out) {
  out += kMargin;
  out += "Diese Statistik wurde mit KOSTBUCH ";
  out += kStatementCredit;
  out += " erstellt";
}
