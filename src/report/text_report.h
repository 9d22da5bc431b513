#ifndef KOSTBUCH_REPORT_TEXT_REPORT_H_
#define KOSTBUCH_REPORT_TEXT_REPORT_H_

#include <memory>

#include "report/groups.h"
#include "report/writer.h"

/// The text format: the statement's layout, one section per device and the
/// summary, in UTF-8 with LF; with --legacy in code page 850 with CR LF,
/// byte for byte as kostbuch writes it. It holds the selected calls
/// until the end, as its sections are ordered by device.
std::unique_ptr<ReportWriter> MakeTextWriter(const ReportOptions& options, ReportOutput& out);

/// The groups as a table in the statement's look.
void WriteTextGroups(const GroupTable& table, const ReportOptions& options, ReportOutput& out);

#endif  // KOSTBUCH_REPORT_TEXT_REPORT_H_
