/*
 * Ties each output format's name and help text to the functions that write it, in one constant
 * table offered as a span and searched by name.
 */
#include "report/formats.h"

#include "report/csv_report.h"
#include "report/html_report.h"
#include "report/json_report.h"
#include "report/text_report.h"
#include "report/value_names.h"
#include "report/xlsx_report.h"

namespace {

constexpr ReportFormat kFormats[] = {
    {"text", "text (Vorgabe)", MakeTextWriter, WriteTextGroups, false},
    {"csv", "csv", MakeCsvWriter, WriteCsvGroups, false},
    {"json", "json", MakeJsonWriter, WriteJsonGroups, false},
    {"jsonl", "jsonl", MakeJsonlWriter, WriteJsonlGroups, false},
    {"html", "html", MakeHtmlWriter, nullptr, false},  // its groups in the page's own look
    {"xlsx", "xlsx (nur mit -o)", MakeXlsxWriter, WriteXlsxGroups, true},
};

}  // namespace

const std::span<const ReportFormat> kReportFormats{kFormats};

// The result points into the constant table, so callers must not free it.
const ReportFormat* FindReportFormat(std::string_view name) {
  return FindByName(kReportFormats, name);
}
