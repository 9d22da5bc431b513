#ifndef KOSTBUCH_REPORT_XLSX_REPORT_H_
#define KOSTBUCH_REPORT_XLSX_REPORT_H_

#include <cstdint>
#include <memory>

#include "report/groups.h"
#include "report/writer.h"

/// The xlsx format (libxlsxwriter), for a file named by -o only. A sheet
/// "Anrufe", one row per call as it is read (Gerät, Name, Datum as a date,
/// Uhrzeit and Dauer as times, Nummer as text, Kosten in the currency,
/// Einheiten, Log, Zeile), continued on "Anrufe 2", ... past a sheet's
/// last row; and a sheet "Geräte" of the devices' totals with their sum.
/// Amounts are the rounded ones of every format, so the cells add up to
/// the totals. German headers, the header row frozen and filtered. The
/// workbook is made in a scratch file (rows go to disk as they come, in
/// memory that does not grow with the calls) and copied to the output when
/// complete; a failure of the library is the output's failure (German).
std::unique_ptr<ReportWriter> MakeXlsxWriter(const ReportOptions& options, ReportOutput& out);

/// One sheet of the groups of --group-by with a row of their sum.
void WriteXlsxGroups(const GroupTable& table, const ReportOptions& options, ReportOutput& out);

/// Test seam: the calls a sheet takes before the next one begins (0: as
/// many as a sheet has rows).
void SetXlsxCallsPerSheetForTesting(std::int64_t calls);

#endif  // KOSTBUCH_REPORT_XLSX_REPORT_H_
