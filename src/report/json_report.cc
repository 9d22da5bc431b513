#include "report/json_report.h"

#include <cmath>

#include "platform/cp850.h"
#include "report/dates.h"
#include "report/totals.h"
#include "statement/format.h"

namespace {

void AppendJsonAmount(std::string& out, double amount) {
  if (std::isfinite(amount)) {
    AppendAmount(out, amount);
  } else {
    out += "null";
  }
}

void AppendJsonDay(std::string& out, bool limited, int day, int unlimited) {
  if (!limited || day == unlimited) {
    out += "null";
  } else {
    AppendJsonString(out, IsoDay(day));
  }
}

void AppendSelection(std::string& out, const ReportOptions& options) {
  const Selection& s = options.selection;
  out += "{\"from\":";
  AppendJsonDay(out, s.datesLimited, s.firstDay, Selection{}.firstDay);
  out += ",\"to\":";
  AppendJsonDay(out, s.datesLimited, s.lastDay, Selection{}.lastDay);
  out += ",\"devices\":";
  if (s.devices == Selection{}.devices) {
    out += "null";
  } else {
    out += '[';
    bool first = true;
    for (int device = kFirstDevice; device <= kLastDevice; ++device) {
      if ((s.devices >> (device - kFirstDevice) & 1) == 0) continue;
      if (!first) out += ',';
      first = false;
      AppendInt(out, device);
    }
    out += ']';
  }
  out += ",\"number\":";
  if (s.numberPrefix.empty()) {
    out += "null";
  } else {
    AppendJsonString(out, Utf8From850(s.numberPrefix));
  }
  out += ",\"skip_zero\":";
  out += s.skipZero ? "true" : "false";
  out += ",\"currency\":";
  AppendJsonString(out, CurrencyName(options.currency));
  out += ",\"logs\":[";
  for (std::size_t i = 0; i < options.logs.size(); ++i) {
    if (i != 0) out += ',';
    AppendJsonString(out, ValidUtf8(options.logs[i]));
  }
  out += "]}";
}

void AppendCallObject(std::string& out, const ReportCall& call, Currency currency) {
  const CallRecord& record = call.record;
  out += "{\"device\":";
  AppendInt(out, record.device);
  out += ",\"device_name\":";
  AppendJsonString(out, Utf8From850(TextView(record.deviceName)));
  out += ",\"date\":";
  if (call.day == kNoDay) {
    out += "null";
  } else {
    AppendJsonString(out, IsoDay(call.day));
  }
  out += ",\"time\":";
  AppendJsonString(out, Utf8From850(TextView(record.time)));
  out += ",\"number\":";
  AppendJsonString(out, Utf8From850(TextView(record.number)));
  out += ",\"cost\":";
  AppendJsonAmount(out, InCurrency(record.cost, currency));
  out += ",\"currency\":";
  AppendJsonString(out, CurrencyName(currency));
  out += ",\"seconds\":";
  AppendInt(out, record.duration);
  out += ",\"length\":\"";
  AppendDuration(out, record.duration);
  out += "\",\"log\":";
  AppendJsonString(out, ValidUtf8(call.log));
  out += ",\"line\":";
  AppendInt(out, call.line);
  out += '}';
}

// "calls", "cost", "seconds" and "length" of a total, without braces.
void AppendTallyFields(std::string& out, const Tally& tally) {
  out += "\"calls\":";
  AppendInt(out, tally.calls);
  out += ",\"cost\":";
  AppendJsonAmount(out, tally.cost);
  out += ",\"seconds\":";
  AppendInt(out, tally.seconds);
  out += ",\"length\":\"";
  AppendDuration(out, tally.seconds);
  out += '"';
}

class JsonWriter : public ReportWriter {
 public:
  JsonWriter(const ReportOptions& options, ReportOutput& out) : currency_(options.currency), out_(out) {
    std::string& text = out_.text();
    text += "{\"selection\":";
    AppendSelection(text, options);
    text += ",\n\"calls\":[";
  }

  void Call(const ReportCall& call) override {
    std::string& text = out_.text();
    text += first_ ? "\n" : ",\n";
    first_ = false;
    AppendCallObject(text, call, currency_);
    totals_.Add(call.record, InCurrency(call.record.cost, currency_));
    out_.Spill();
  }
  void SkippedZero(std::uint8_t device) override { totals_.Seen(device); }

  void Finish() override {
    std::string& text = out_.text();
    text += "\n],\n\"devices\":[";
    bool first = true;
    for (int device = kFirstDevice; device <= kLastDevice; ++device) {
      const DeviceRecord* record = totals_.Find(device);
      if (record == nullptr) continue;
      text += first ? "\n" : ",\n";
      first = false;
      text += "{\"device\":";
      AppendInt(text, device);
      text += ",\"device_name\":";
      AppendJsonString(text, Utf8From850(TextView(record->deviceName)));
      text += ',';
      AppendTallyFields(text, Tally{record->callCount, record->totalCost, record->totalDuration});
      text += '}';
    }
    text += "\n],\n\"total\":{";
    AppendTallyFields(text, totals_.Grand());
    text += "}}\n";
  }

 private:
  Currency currency_;
  ReportOutput& out_;
  DeviceTotals totals_;
  bool first_ = true;
};

class JsonlWriter : public ReportWriter {
 public:
  JsonlWriter(const ReportOptions& options, ReportOutput& out) : currency_(options.currency), out_(out) {}
  void Call(const ReportCall& call) override {
    AppendCallObject(out_.text(), call, currency_);
    out_.text() += '\n';
    out_.Spill();
  }
  void SkippedZero(std::uint8_t) override {}
  void Finish() override {}

 private:
  Currency currency_;
  ReportOutput& out_;
};

void AppendGroupObject(std::string& out, const GroupRow& row, GroupBy by, Currency currency) {
  out += "{\"";
  out += GroupByName(by);
  out += "\":";
  if (by == GroupBy::kDevice) {
    out += row.key;  // two digits
    out += ",\"device_name\":";
    AppendJsonString(out, row.name);
  } else if (row.key.empty()) {
    out += "null";
  } else {
    AppendJsonString(out, row.key);
  }
  out += ',';
  AppendTallyFields(out, row.tally);
  out += ",\"currency\":";
  AppendJsonString(out, CurrencyName(currency));
  out += '}';
}

}  // namespace

void AppendJsonString(std::string& out, std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += '"';
  for (const char c : text) {
    const auto b = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (b < 0x20 || b == 0x7F) {
      out += "\\u00";
      out += kHex[b >> 4];
      out += kHex[b & 15];
    } else {
      out += c;
    }
  }
  out += '"';
}

std::unique_ptr<ReportWriter> MakeJsonWriter(const ReportOptions& options, ReportOutput& out) {
  return std::make_unique<JsonWriter>(options, out);
}

std::unique_ptr<ReportWriter> MakeJsonlWriter(const ReportOptions& options, ReportOutput& out) {
  return std::make_unique<JsonlWriter>(options, out);
}

void WriteJsonGroups(const GroupTable& table, const ReportOptions& options, ReportOutput& out) {
  std::string& text = out.text();
  text += "{\"selection\":";
  AppendSelection(text, options);
  text += ",\n\"group_by\":";
  AppendJsonString(text, GroupByName(table.by));
  text += ",\"top\":";
  if (table.top == 0) {
    text += "null";
  } else {
    AppendInt(text, static_cast<std::int64_t>(table.top));
  }
  text += ",\n\"groups\":[";
  for (std::size_t i = 0; i < table.rows.size(); ++i) {
    text += i == 0 ? "\n" : ",\n";
    AppendGroupObject(text, table.rows[i], table.by, options.currency);
    out.Spill();
  }
  text += "\n],\n\"total\":{";
  AppendTallyFields(text, table.total);
  text += "}}\n";
}

void WriteJsonlGroups(const GroupTable& table, const ReportOptions& options, ReportOutput& out) {
  for (const GroupRow& row : table.rows) {
    AppendGroupObject(out.text(), row, table.by, options.currency);
    out.text() += '\n';
    out.Spill();
  }
}
