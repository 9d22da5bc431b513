#include "report/writer.h"

#include "report/formats.h"
#include "report/groups.h"

namespace {

// --group-by for a format that writes its groups as a table: the calls are
// summed as they come, and the table is written at the end.
class GroupWriter : public ReportWriter {
 public:
  GroupWriter(const ReportOptions& options, ReportOutput& out)
      : options_(options), out_(out), grouper_(options.groupBy) {
    grouper_.NameNumbers(options.names);
  }

  void Call(const ReportCall& call) override { grouper_.Add(call); }
  void SkippedZero(std::uint8_t) override {}

  void Finish() override { options_.format->writeGroups(grouper_.Table(options_.top), options_, out_); }

 private:
  const ReportOptions& options_;
  ReportOutput& out_;
  Grouper grouper_;
};

}  // namespace

std::unique_ptr<ReportWriter> MakeReportWriter(const ReportOptions& options, ReportOutput& out) {
  if (options.groupBy != GroupBy::kNone && options.format->writeGroups != nullptr)
    return std::make_unique<GroupWriter>(options, out);
  return options.format->makeWriter(options, out);
}
