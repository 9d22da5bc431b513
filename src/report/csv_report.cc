#include "report/csv_report.h"

#include "platform/cp850.h"
#include "report/dates.h"
#include "statement/format.h"

namespace {

constexpr std::string_view kCallHeader =
    "device,device_name,date,time,number,cost,currency,seconds,length,log,line\r\n";

class CsvWriter : public ReportWriter {
 public:
  CsvWriter(const ReportOptions& options, ReportOutput& out)
      : currency_(options.currency), out_(out) {
    out_.text() += kCallHeader;
  }

  void Call(const ReportCall& call) override {
    std::string& text = out_.text();
    const CallRecord& record = call.record;
    AppendInt(text, record.device);
    text += ',';
    AppendCsvField(text, Utf8From850(TextView(record.deviceName)));
    text += ',';
    text += IsoDay(call.day);
    text += ',';
    AppendCsvField(text, Utf8From850(TextView(record.time)));
    text += ',';
    AppendCsvField(text, Utf8From850(TextView(record.number)));
    text += ',';
    AppendAmount(text, InCurrency(record.cost, currency_));
    text += ',';
    text += CurrencyName(currency_);
    text += ',';
    AppendInt(text, record.duration);
    text += ',';
    AppendDuration(text, record.duration);
    text += ',';
    AppendCsvField(text, ValidUtf8(call.log));
    text += ',';
    AppendInt(text, call.line);
    text += "\r\n";
    out_.Spill();
  }
  void SkippedZero(std::uint8_t) override {}
  void Finish() override {}

 private:
  Currency currency_;
  ReportOutput& out_;
};

}  // namespace

void AppendCsvField(std::string& out, std::string_view field) {
  if (field.find_first_of(",\"\r\n") == std::string_view::npos) {
    out += field;
    return;
  }
  out += '"';
  for (const char c : field) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

std::unique_ptr<ReportWriter> MakeCsvWriter(const ReportOptions& options, ReportOutput& out) {
  return std::make_unique<CsvWriter>(options, out);
}

void WriteCsvGroups(const GroupTable& table, const ReportOptions& options, ReportOutput& out) {
  std::string& text = out.text();
  text += GroupByName(table.by);
  if (table.by == GroupBy::kDevice) text += ",device_name";
  text += ",calls,cost,currency,seconds,length\r\n";
  for (const GroupRow& row : table.rows) {
    AppendCsvField(text, row.key);
    if (table.by == GroupBy::kDevice) {
      text += ',';
      AppendCsvField(text, row.name);
    }
    text += ',';
    AppendInt(text, row.tally.calls);
    text += ',';
    AppendAmount(text, row.tally.cost);
    text += ',';
    text += CurrencyName(options.currency);
    text += ',';
    AppendInt(text, row.tally.seconds);
    text += ',';
    AppendDuration(text, row.tally.seconds);
    text += "\r\n";
    out.Spill();
  }
}
