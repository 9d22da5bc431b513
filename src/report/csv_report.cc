#include "report/csv_report.h"

#include <array>

#include "platform/cp850.h"
#include "report/dates.h"
#include "report/fields.h"
#include "report/repeated_text.h"
#include "report/rows.h"
#include "report/totals.h"
#include "report/visible.h"
#include "statement/format.h"

namespace {

constexpr std::string_view kCallHeader =
    "device,device_name,date,time,number,cost,currency,seconds,length,log,line,units\r\n";

class CsvWriter : public ReportWriter {
 public:
  CsvWriter(const ReportOptions& options, ReportOutput& out)
      : currency_(options.currency), named_(!options.phoneBook.empty()), out_(out), rows_(out) {
    // With a phone book the name of the party called follows the units.
    if (named_) {
      out_.text() += kCallHeader.substr(0, kCallHeader.size() - 2);
      out_.text() += ",party\r\n";
    } else {
      out_.text() += kCallHeader;
    }
    currencyField_ += ',';
    currencyField_ += CurrencyName(currency_);
    currencyField_ += ',';
  }

  // Rows are built in place, one behind the other. What repeats from call to
  // call is made once: "device,name," for each device and name, ",log,"
  // for each log, the date for each day.
  void Call(const ReportCall& call) override {
    const CallRecord& record = call.record;
    const std::string_view log = log_.ConvertedFrom(call.log, [](std::string& out, std::string_view path) {
      out += ',';
      AppendCsvField(out, ValidUtf8(path));
      out += ',';
    });
    // Device, name and their commas; the other fields, four commas, CR LF.
    constexpr std::size_t kFixedRoom = kMaxIntText + kCsvRoom<sizeof record.deviceName.bytes> + 2 +
                                       kMaxIsoDay + kCsvRoom<sizeof record.time.bytes> +
                                       kCsvRoom<sizeof record.number.bytes> + kMaxIntText +
                                       kMaxDurationText + 2 * kMaxIntText + 7;
    party_.clear();
    if (named_) {
      party_ += ',';
      if (call.party != nullptr) AppendCsvField(party_, call.party);
    }
    char* p = rows_.Room(kFixedRoom + kMaxCentsText + currencyField_.size() + log.size() + party_.size());
    if (IsTableDevice(record.device)) {
      const std::uint8_t device = record.device;
      p = PutText(p, devices_[device - kFirstDevice].ConvertedFrom(
                         TextView(record.deviceName), [device](std::string& out, std::string_view name) {
                           AppendInt(out, device);
                           out += ',';
                           AppendCsvField(out, Utf8From850(name));
                           out += ',';
                         }));
    } else {
      p = PutWhole(p, record.device);
      *p++ = ',';
      p = PutCsvFrom850(p, record.deviceName);
      *p++ = ',';
    }
    p = day_.Put(p, call.day);
    *p++ = ',';
    p = PutCsvFrom850(p, record.time);
    *p++ = ',';
    p = PutCsvFrom850(p, record.number);
    *p++ = ',';
    p = PutCents(p, call.cents);
    p = PutText(p, currencyField_);
    p = PutWhole(p, record.duration);
    *p++ = ',';
    p = PutDuration(p, record.duration);
    p = PutText(p, log);
    p = PutWhole(p, call.line);
    *p++ = ',';
    p = PutInt(p, record.units, 0);
    p = PutText(p, party_);
    *p++ = '\r';
    *p++ = '\n';
    rows_.Add(p);
  }
  void SkippedZero(std::uint8_t) override {}
  void Finish() override { rows_.Flush(); }

 private:
  Currency currency_;
  bool named_;
  std::string party_;  // ",name" of the call's party
  ReportOutput& out_;
  std::string currencyField_;  // ",DM,"
  RowBlock rows_;
  std::array<ConvertedText, kDeviceSlots> devices_;
  ConvertedText log_;
  IsoDayText day_;
};

}  // namespace

void AppendCsvField(std::string& out, std::string_view field) {
  const bool guard = LooksLikeFormula(field);
  if (field.find_first_of(",\"\r\n") == std::string_view::npos) {
    if (guard) out += kFormulaGuard;
    out += field;
    return;
  }
  out += '"';
  if (guard) out += kFormulaGuard;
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
  const bool named = table.by == GroupBy::kNumber && !options.phoneBook.empty();
  if (table.by == GroupBy::kDevice) text += ",device_name";
  text += ",calls,cost,currency,seconds,length,units";
  text += named ? ",party\r\n" : "\r\n";
  for (const GroupRow& row : table.rows) {
    AppendCsvField(text, row.key);
    if (table.by == GroupBy::kDevice) {
      text += ',';
      AppendCsvField(text, row.name);
    }
    text += ',';
    AppendInt(text, row.tally.calls);
    text += ',';
    AppendCents(text, row.tally.cents);
    text += ',';
    text += CurrencyName(options.currency);
    text += ',';
    AppendInt(text, row.tally.seconds);
    text += ',';
    AppendDuration(text, row.tally.seconds);
    text += ',';
    AppendInt(text, row.tally.units);
    if (named) {
      text += ',';
      AppendCsvField(text, row.name);
    }
    text += "\r\n";
    out.Spill();
  }
}
