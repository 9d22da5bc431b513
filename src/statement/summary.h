#ifndef KOSTBUCH_STATEMENT_SUMMARY_H_
#define KOSTBUCH_STATEMENT_SUMMARY_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "log/records.h"

/// The overall summary, the last section of the statement: one line per
/// device with a record (21 to 28), the grand total and the closing line,
/// which ends the file. Lines end in CR LF; the builders below return them
/// without it.

/// The credit that the closing line names.
inline constexpr std::string_view kStatementCredit = "Version 0.01";

/// The builders of the summary's lines: each appends its line, without
/// CR LF, to `out`.

/// Number, name padded to 33, count, cost and length of one device.
void AppendSummaryDeviceLine(std::string& out, const DeviceRecord& record);

/// "Summe:" and the running totals in the device line's last columns.
void AppendSummaryTotalLine(std::string& out, std::int64_t calls, double cost,
                            std::int64_t seconds);

/// The title line, the column header between the rules, and the closing
/// line that ends the statement.
inline constexpr std::string_view kSummaryTitle = "    Gesamt\x81" "bersicht";
inline constexpr std::string_view kSummaryColumnHeader =
    "    Nummer  Ger\x84t                           Anrufe  Kosten(DM)  L\x84nge";
void AppendClosingLine(std::string& out);

#endif  // KOSTBUCH_STATEMENT_SUMMARY_H_
