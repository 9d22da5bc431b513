#include "report/writer.h"

#include "report/csv_report.h"
#include "report/groups.h"
#include "report/html_report.h"
#include "report/json_report.h"
#include "report/text_report.h"

namespace {

// --group-by for the formats other than html: the calls are summed as they
// come, and the table is written at the end.
class GroupWriter : public ReportWriter {
 public:
  GroupWriter(const ReportOptions& options, ReportOutput& out)
      : options_(options), out_(out), grouper_(options.groupBy) {}

  void Call(const ReportCall& call) override { grouper_.Add(call); }
  void SkippedZero(std::uint8_t) override {}

  void Finish() override {
    const GroupTable table = grouper_.Table(options_.top);
    switch (options_.format) {
      case ReportFormat::kText: WriteTextGroups(table, options_, out_); break;
      case ReportFormat::kCsv: WriteCsvGroups(table, options_, out_); break;
      case ReportFormat::kJson: WriteJsonGroups(table, options_, out_); break;
      case ReportFormat::kJsonl: WriteJsonlGroups(table, options_, out_); break;
      case ReportFormat::kHtml: break;  // html groups in its own page
    }
  }

 private:
  const ReportOptions& options_;
  ReportOutput& out_;
  Grouper grouper_;
};

}  // namespace

std::unique_ptr<ReportWriter> MakeReportWriter(const ReportOptions& options, ReportOutput& out) {
  if (options.format == ReportFormat::kHtml) return MakeHtmlWriter(options, out);
  if (options.groupBy != GroupBy::kNone) return std::make_unique<GroupWriter>(options, out);
  switch (options.format) {
    case ReportFormat::kText: return MakeTextWriter(options, out);
    case ReportFormat::kCsv: return MakeCsvWriter(options, out);
    case ReportFormat::kJson: return MakeJsonWriter(options, out);
    case ReportFormat::kJsonl: return MakeJsonlWriter(options, out);
    case ReportFormat::kHtml: break;
  }
  return MakeTextWriter(options, out);
}
