#ifndef KOSTBUCH_REPORT_JSON_REPORT_H_
#define KOSTBUCH_REPORT_JSON_REPORT_H_

#include <memory>
#include <string>
#include <string_view>

#include "report/groups.h"
#include "report/writer.h"

/// The json formats, UTF-8. json: one document {"selection", "calls",
/// "devices", "total"}; the calls are written as they are read, so only
/// the devices' totals are held. jsonl: one call object per line. Calls
/// carry the csv's fields; costs are numbers with two decimals.
std::unique_ptr<ReportWriter> MakeJsonWriter(const ReportOptions& options, ReportOutput& out);
std::unique_ptr<ReportWriter> MakeJsonlWriter(const ReportOptions& options, ReportOutput& out);

/// Groups: json {"selection", "group_by", "top", "groups", "total"}, jsonl
/// one group object per line.
void WriteJsonGroups(const GroupTable& table, const ReportOptions& options, ReportOutput& out);
void WriteJsonlGroups(const GroupTable& table, const ReportOptions& options, ReportOutput& out);

/// `text` (UTF-8) as a JSON string, quotes included.
void AppendJsonString(std::string& out, std::string_view text);

#endif  // KOSTBUCH_REPORT_JSON_REPORT_H_
