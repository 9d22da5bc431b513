#include "report/csv_report.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <span>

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

// ",u\r\n", the end of a row.
constexpr CountEnds<8> kUnitsEnds(",", "\r\n");

// "s,hh:mm:ss", a call's seconds and length.
constexpr LengthFields<16> kLengths(",");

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
    currencyField_.Make([this](std::string& field) {
      field += ',';
      field += CurrencyName(currency_);
      field += ',';
    });
    static_assert(2 + kLongestCurrencyName <= kHeldSlack, "the currency's field is copied in one piece");
  }

  void Call(const ReportCall& call) override { rows_.Add(Put(rows_.Next(), call)); }
  // One loop over the run, each row written inline behind the one before
  // and kept by one Add behind the last.
  void Calls(std::span<const ReportCall> calls) override {
    char* p = rows_.Next();
    for (const ReportCall& call : calls) p = Put(p, call);
    rows_.Add(p);
  }
  void SkippedZero(std::uint8_t) override {}
  void Finish() override { rows_.Flush(); }

 private:
  // Rows are built in place, one behind the other. What repeats from call to
  // call is made once: "device,name," for each device and name, ",log,"
  // for each log, the date for each day. The row goes at `at`, where the
  // rows written since rows_.Next end; gives its end.
  [[gnu::always_inline]] char* Put(char* at, const ReportCall& call) {
    const CallRecord& record = call.record;
    const HeldText& log = log_.ConvertedFrom(call.log, [](std::string& out, std::string_view path) {
      out += ',';
      AppendCsvField(out, ValidUtf8(path));
      out += ',';
    });
    // Device, name and their commas; the other fields, four commas, CR LF.
    constexpr std::size_t kFixedRoom = kMaxIntText + kCsvRoom<sizeof record.deviceName.bytes> + 2 +
                                       kMaxIsoDay + kCsvRoom<sizeof record.time.bytes> +
                                       kCsvRoom<sizeof record.number.bytes> + kMaxIntText +
                                       kMaxDurationText + 2 * kMaxIntText + 7 + 2 * kHeldSlack;
    std::size_t room = kFixedRoom + kMaxCentsText + currencyField_.size() + log.size();
    if (named_) {
      party_.clear();
      party_ += ',';
      if (call.party != nullptr) AppendCsvField(party_, call.party);
      room += party_.size();
    }
    char* p = rows_.RoomAt(at, room);
    if (IsTableDevice(record.device)) {
      const std::uint8_t device = record.device;
      p = devices_[device - kFirstDevice]
              .ConvertedFrom(record.deviceName,
                             [device](std::string& out, std::string_view name) {
                               AppendInt(out, device);
                               out += ',';
                               AppendCsvField(out, Utf8From850(name));
                               out += ',';
                             })
              .PutHeld(p);
    } else {
      p = PutWhole(p, record.device);
      *p++ = ',';
      p = PutCsvFrom850(p, record.deviceName);
      *p++ = ',';
    }
    p = day_.Put(p, call.day);
    *p++ = ',';
    p = call.day != kNoDay ? PutClock(p, record.time) : PutCsvFrom850(p, record.time);
    *p++ = ',';
    p = PutCsvFrom850(p, record.number);
    *p++ = ',';
    p = PutAmount(p, call.cents);
    p = currencyField_.PutShortHeld(p);
    p = kLengths.Put(p, record.duration);
    p = log.PutHeldWide(p);
    p = line_.Put(p, call.line);
    p = kUnitsEnds.Put(p, record.units);
    if (named_) {
      // The party in front of CR LF.
      p = PutText(p - 2, party_);
      *p++ = '\r';
      *p++ = '\n';
    }
    return p;
  }

  Currency currency_;
  bool named_;
  std::string party_;  // ",name" of the call's party
  ReportOutput& out_;
  HeldText currencyField_;  // ",DM,"
  RowBlock rows_;
  std::array<ConvertedRecordText<sizeof CallRecord::deviceName.bytes>, kDeviceSlots> devices_;
  ConvertedPlacedText log_;  // ReportCall::log stays in place through the reading
  IsoDayText day_;
  LineNumberText line_;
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
  // Each key's column, and the device's name behind the device; a
  // number alone takes its party from the phone book.
  const bool named = table.by == GroupBy::kNumber && table.by2 == GroupBy::kNone && !options.phoneBook.empty();
  for (const GroupBy by : {table.by, table.by2}) {
    if (by == GroupBy::kNone) continue;
    if (by != table.by) text += ',';
    text += GroupByName(by);
    if (by == GroupBy::kDevice) text += ",device_name";
  }
  text += ",calls,cost,currency,seconds,length,units";
  text += named ? ",party\r\n" : "\r\n";
  for (const GroupRow& row : table.rows) {
    for (const GroupBy by : {table.by, table.by2}) {
      if (by == GroupBy::kNone) continue;
      if (by != table.by) text += ',';
      AppendCsvField(text, by == table.by ? row.key : row.key2);
      if (by == GroupBy::kDevice) {
        text += ',';
        AppendCsvField(text, row.name);
      }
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
