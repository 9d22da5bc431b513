#ifndef KOSTBUCH_REPORT_CSV_REPORT_H_
#define KOSTBUCH_REPORT_CSV_REPORT_H_

#include <memory>
#include <string>
#include <string_view>

#include "report/groups.h"
#include "report/writer.h"

/// The csv format (RFC 4180: CR LF, fields quoted where they hold a comma,
/// a quote or a line end, quotes doubled), UTF-8. One header row, then one
/// row per call as it is read:
/// device,deviceName,date,time,number,cost,currency,seconds,length,log,line
std::unique_ptr<ReportWriter> MakeCsvWriter(const ReportOptions& options, ReportOutput& out);

/// One row per group: key column(s), calls,cost,currency,seconds,length.
void WriteCsvGroups(const GroupTable& table, const ReportOptions& options, ReportOutput& out);

/// `field` (UTF-8) as one csv field: quoted where it holds a comma, quote,
/// CR or LF; with an apostrophe in front where a spreadsheet would take it
/// for a formula (LooksLikeFormula). Other control bytes stay as they are.
void AppendCsvField(std::string& out, std::string_view field);

#endif  // KOSTBUCH_REPORT_CSV_REPORT_H_
