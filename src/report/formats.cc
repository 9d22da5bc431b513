#include "report/formats.h"

#include "report/csv_report.h"
#include "report/html_report.h"
#include "report/json_report.h"
#include "report/text_report.h"
#include "report/value_names.h"

namespace {

constexpr ReportFormat kFormats[] = {
    {"text", "text (Vorgabe)", MakeTextWriter, WriteTextGroups},
    {"csv", "csv", MakeCsvWriter, WriteCsvGroups},
    {"json", "json", MakeJsonWriter, WriteJsonGroups},
    {"jsonl", "jsonl", MakeJsonlWriter, WriteJsonlGroups},
    {"html", "html", MakeHtmlWriter, nullptr},  // its groups in the page's own look
};

}  // namespace

const std::span<const ReportFormat> kReportFormats{kFormats};

const ReportFormat* FindReportFormat(std::string_view name) {
  return FindByName(kReportFormats, name);
}
