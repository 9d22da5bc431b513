#include "report/json_report.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>
#include <type_traits>

#include "platform/cp850.h"
#include "report/dates.h"
#include "report/fields.h"
#include "report/repeated_text.h"
#include "report/rows.h"
#include "report/title_block.h"
#include "report/totals.h"
#include "statement/format.h"

namespace {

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
  if (s.devices.all()) {
    out += "null";
  } else {
    out += '[';
    bool first = true;
    for (int device = kFirstDevice; device <= kLastDevice; ++device) {
      if (!s.TakesDevice(device)) continue;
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
  if (options.mask != 0) {
    out += ",\"mask\":";
    AppendInt(out, options.mask);
  }
  out += ",\"currency\":";
  AppendJsonString(out, CurrencyName(options.currency));
  out += ",\"logs\":[";
  for (std::size_t i = 0; i < options.logs.size(); ++i) {
    if (i != 0) out += ',';
    AppendJsonString(out, ValidUtf8(options.logs[i]));
  }
  out += "]}";
}

// The objects of the calls, built in place one behind the other. What
// repeats from call to call is made once: the object's front up to the
// date for each device and name, the log's part for each log, the date for
// each day. kDocument: the objects of the json document, each but the
// first behind ",\n", with the totals of each device kept beside its
// front; else the lines of jsonl, no lead and no totals. kNamed: with a
// phone book, the party called follows the units.
template <bool kDocument, bool kNamed>
class CallObjects {
 public:
  CallObjects(Currency currency, ReportOutput& out) : rows_(out) {
    currencyPart_.Make([currency](std::string& part) {
      part += ",\"currency\":";
      AppendJsonString(part, CurrencyName(currency));
      part += ",\"seconds\":";
    });
    static_assert(std::string_view(",\"currency\":\"\",\"seconds\":").size() + kLongestCurrencyName <= kHeldSlack,
                  "the currency's part is copied in one piece");
  }

  /// The lead, the call's object and the tail; kFirst: the lead of the
  /// document's first object.
  template <bool kFirst = false>
  void Add(const ReportCall& call) {
    rows_.Add(Put<kFirst>(rows_.Next(), call));
  }
  /// The same for a run: each object written behind the one before, kept
  /// by one Add behind the last.
  template <bool kFirst>
  void AddRun(std::span<const ReportCall> calls) {
    const ReportCall* call = calls.data();
    const ReportCall* const end = call + calls.size();
    char* p = rows_.Next();
    if constexpr (kFirst) p = Put<true>(p, *call++);
    for (; call != end; ++call) p = Put(p, *call);
    rows_.Add(p);
  }

 private:
  // The object of `call` at `at`, where the objects written since
  // rows_.Next end; gives its end.
  template <bool kFirst = false>
  [[gnu::always_inline]] char* Put(char* at, const ReportCall& call) {
    const CallRecord& record = call.record;
    const HeldText& log = log_.ConvertedFrom(call.log, [](std::string& part, std::string_view path) {
      part += "\",\"log\":";
      AppendJsonString(part, ValidUtf8(path));
      part += ",\"line\":";
    });
    // The front for any device; the other fields and their names.
    constexpr std::size_t kFixedRoom =
        kLead.size() + 40 + kMaxIntText + kJsonRoom<sizeof record.deviceName.bytes> + 2 + JsonDayText::kRoom + 10 +
        kJsonRoom<sizeof record.time.bytes> + 10 + kJsonRoom<sizeof record.number.bytes> + 10 + kMaxIntText +
        12 + kMaxDurationText + kMaxIntText + 10 + kMaxIntText + 16 + 2 * kHeldSlack;
    std::size_t room = kFixedRoom + kMaxCentsText + currencyPart_.size() + log.size();
    // The party called: its name or null.
    if constexpr (kNamed) {
      party_.clear();
      party_ += ",\"party\":";
      if (call.party == nullptr) {
        party_ += "null";
      } else {
        AppendJsonString(party_, call.party);
      }
      room += party_.size();
    }
    char* p = rows_.RoomAt(at, room);
    if constexpr (kDocument) p = PutText(p, kFirst ? kFirstLead : kLead);
    if (IsTableDevice(record.device)) [[likely]] {
      const std::uint8_t device = record.device;
      DeviceSlot& slot = slots_[device - kFirstDevice];
      // Counted before the object is written: its writes might change the
      // slot for all the compiler knows, which would read the slot again.
      if constexpr (kDocument) slot.beside().Add(call.cents, record.duration, record.units);
      p = slot.ConvertedFrom(record.deviceName,
                             [device](std::string& front, std::string_view name) {
                               AppendFront(front, device, name);
                             })
              .PutHeldWide(p);
    } else {
      std::string front;
      AppendFront(front, record.device, TextView(record.deviceName));
      p = PutText(p, front);
    }
    // The day and the time's name; each quote of the time and the number
    // goes with the names beside it.
    p = day_.Put(p, call.day);
    p = call.day != kNoDay ? PutClock(p, record.time) : PutJsonInQuotesFrom850(p, record.time);
    p = PutText(p, "\",\"number\":\"");
    p = PutJsonInQuotesFrom850(p, record.number);
    p = PutText(p, "\",\"cost\":");
    p = PutAmount(p, call.cents);
    p = currencyPart_.PutShortHeld(p);
    p = kLengths.Put(p, record.duration);
    p = log.PutHeldWide(p);
    p = line_.Put(p, call.line);
    p = kUnitsEnds.Put(p, record.units);
    // The party in front of the close.
    if constexpr (kNamed) p = PutText(PutText(p - kClose.size(), party_), kClose);
    return p;
  }

 public:
  /// Hands the objects to the output, before anything else goes there.
  void Flush() { rows_.Flush(); }

  /// With kDocument: the totals of the device's calls, and the name of its
  /// latest call (its size beyond 30 before the first).
  const Tally& DeviceTally(int device) const { return slots_[device - kFirstDevice].beside(); }
  const FixedText<sizeof CallRecord::deviceName.bytes>& DeviceName(int device) const {
    return slots_[device - kFirstDevice].source();
  }
  /// The first and last day of the calls.
  const DaySpan& days() const { return day_.days(); }

 private:
  static constexpr std::string_view kFirstLead = kDocument ? "\n" : "";
  static constexpr std::string_view kLead = kDocument ? ",\n" : "";
  static constexpr std::string_view kClose = kDocument ? "}" : "}\n";
  // ,"units":u and the close of an object.
  static constexpr CountEnds<16> kUnitsEnds{",\"units\":", kClose};
  // The seconds, ,"length":" and the length.
  static constexpr LengthFields<32> kLengths{",\"length\":\""};

  // {"device":21,"device_name":"...","date":
  static void AppendFront(std::string& front, int device, std::string_view name850) {
    front += "{\"device\":";
    AppendInt(front, device);
    front += ",\"device_name\":";
    AppendJsonString(front, Utf8From850(name850));
    front += ",\"date\":";
  }

  using DeviceSlot =
      ConvertedRecordText<sizeof CallRecord::deviceName.bytes, std::conditional_t<kDocument, Tally, NothingBeside>>;
  static_assert(sizeof(DeviceSlot) == 128, "the slots are indexed by a shift");

  std::string party_;  // ,"party":... of the call
  HeldText currencyPart_;  // ,"currency":"DM","seconds":
  RowBlock rows_;
  std::array<DeviceSlot, kDeviceSlots> slots_;
  ConvertedPlacedText log_;  // ReportCall::log stays in place through the reading
  JsonDayText day_{",\"time\":\""};
  LineNumberText line_;
};

// "calls", "cost", "seconds", "length" and "units" of a total, without braces.
void AppendTallyFields(std::string& out, const Tally& tally) {
  out += "\"calls\":";
  AppendInt(out, tally.calls);
  out += ",\"cost\":";
  AppendCents(out, tally.cents);
  out += ",\"seconds\":";
  AppendInt(out, tally.seconds);
  out += ",\"length\":\"";
  AppendDuration(out, tally.seconds);
  out += "\",\"units\":";
  AppendInt(out, tally.units);
}

// The head of the report beside the other fields: ,"title", "period"
// with "from", "to" and "label", and "created".
void AppendHeadFields(std::string& out, const TitleBlock& block) {
  auto day = [&out](int value) {
    if (value == kNoDay) {
      out += "null";
    } else {
      AppendJsonString(out, IsoDay(value));
    }
  };
  out += ",\n\"title\":";
  AppendJsonString(out, ValidUtf8(block.title));
  if (!block.subject.empty()) {
    out += ",\"subject\":";
    AppendJsonString(out, ValidUtf8(block.subject));
  }
  out += ",\"period\":{\"from\":";
  day(block.from);
  out += ",\"to\":";
  day(block.to);
  out += ",\"label\":";
  AppendJsonString(out, block.period);
  out += "},\"created\":";
  day(block.created);
}

template <bool kNamed>
class JsonWriter : public ReportWriter {
 public:
  JsonWriter(const ReportOptions& options, ReportOutput& out)
      : options_(options), out_(out), objects_(options.currency, out) {
    std::string& text = out_.text();
    text += "{\"selection\":";
    AppendSelection(text, options);
    text += ",\n\"calls\":[";
  }

  void Call(const ReportCall& call) override {
    if (first_) [[unlikely]] {
      first_ = false;
      objects_.template Add<true>(call);
    } else {
      objects_.Add(call);
    }
  }
  // One loop over the run, the object written inline.
  void Calls(std::span<const ReportCall> calls) override {
    if (calls.empty()) return;
    if (first_) [[unlikely]] {
      first_ = false;
      objects_.template AddRun<true>(calls);
    } else {
      objects_.template AddRun<false>(calls);
    }
  }
  void SkippedZero(std::uint8_t device) override { skipped_[device - kFirstDevice] = true; }

  void Finish() override {
    objects_.Flush();
    std::string& text = out_.text();
    text += "\n],\n\"devices\":[";
    // A device is seen with a call taken or one --skip-zero dropped; its
    // name is its latest call's, none without a call taken.
    bool first = true;
    Tally grand;
    for (int device = kFirstDevice; device <= kLastDevice; ++device) {
      const Tally& tally = objects_.DeviceTally(device);
      if (tally.calls == 0 && !skipped_[device - kFirstDevice]) continue;
      text += first ? "\n" : ",\n";
      first = false;
      text += "{\"device\":";
      AppendInt(text, device);
      text += ",\"device_name\":";
      AppendJsonString(text, tally.calls == 0 ? std::string() : Utf8From850(TextView(objects_.DeviceName(device))));
      text += ',';
      AppendTallyFields(text, tally);
      text += '}';
      grand.Add(tally);
    }
    text += "\n],\n\"total\":{";
    AppendTallyFields(text, grand);
    text += '}';
    AppendHeadFields(text, MakeTitleBlock(options_, "Einzelverbindungsnachweis", objects_.days()));
    text += "}\n";
  }

 private:
  const ReportOptions& options_;
  ReportOutput& out_;
  CallObjects<true, kNamed> objects_;
  std::array<bool, kDeviceSlots> skipped_{};  // devices with a call --skip-zero dropped
  bool first_ = true;
};

template <bool kNamed>
class JsonlWriter : public ReportWriter {
 public:
  JsonlWriter(const ReportOptions& options, ReportOutput& out) : objects_(options.currency, out) {}
  void Call(const ReportCall& call) override { objects_.Add(call); }
  void Calls(std::span<const ReportCall> calls) override {
    if (!calls.empty()) objects_.template AddRun<false>(calls);
  }
  void SkippedZero(std::uint8_t) override {}
  void Finish() override { objects_.Flush(); }

 private:
  CallObjects<false, kNamed> objects_;
};

void AppendGroupObject(std::string& out, const GroupRow& row, GroupBy by, GroupBy by2, Currency currency,
                       bool named) {
  out += '{';
  for (const GroupBy key : {by, by2}) {
    if (key == GroupBy::kNone) continue;
    const std::string& value = key == by ? row.key : row.key2;
    out += '"';
    out += GroupByName(key);
    out += "\":";
    if (key == GroupBy::kDevice) {
      out += value;  // digits
      out += ",\"device_name\":";
      AppendJsonString(out, row.name);
    } else if (value.empty()) {
      out += "null";
    } else {
      AppendJsonString(out, value);
    }
    out += ',';
  }
  AppendTallyFields(out, row.tally);
  out += ",\"currency\":";
  AppendJsonString(out, CurrencyName(currency));
  // A number's party from the phone book, or null.
  if (named && by == GroupBy::kNumber) {
    out += ",\"party\":";
    if (row.name.empty()) {
      out += "null";
    } else {
      AppendJsonString(out, row.name);
    }
  }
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
  if (!options.phoneBook.empty()) return std::make_unique<JsonWriter<true>>(options, out);
  return std::make_unique<JsonWriter<false>>(options, out);
}

std::unique_ptr<ReportWriter> MakeJsonlWriter(const ReportOptions& options, ReportOutput& out) {
  if (!options.phoneBook.empty()) return std::make_unique<JsonlWriter<true>>(options, out);
  return std::make_unique<JsonlWriter<false>>(options, out);
}

void WriteJsonGroups(const GroupTable& table, const ReportOptions& options, ReportOutput& out) {
  std::string& text = out.text();
  text += "{\"selection\":";
  AppendSelection(text, options);
  text += ",\n\"group_by\":";
  std::string groupBy(GroupByName(table.by));
  if (table.by2 != GroupBy::kNone) groupBy += "," + std::string(GroupByName(table.by2));
  AppendJsonString(text, groupBy);
  text += ",\"top\":";
  if (table.top == 0) {
    text += "null";
  } else {
    AppendInt(text, static_cast<std::int64_t>(table.top));
  }
  text += ",\n\"groups\":[";
  for (std::size_t i = 0; i < table.rows.size(); ++i) {
    text += i == 0 ? "\n" : ",\n";
    AppendGroupObject(text, table.rows[i], table.by, table.by2, options.currency,
                      !options.phoneBook.empty() && table.by2 == GroupBy::kNone);
    out.Spill();
  }
  text += "\n],\n\"total\":{";
  AppendTallyFields(text, table.total);
  text += '}';
  AppendHeadFields(text, MakeTitleBlock(options, GroupTableTitle(table), table.days));
  text += "}\n";
}

void WriteJsonlGroups(const GroupTable& table, const ReportOptions& options, ReportOutput& out) {
  for (const GroupRow& row : table.rows) {
    AppendGroupObject(out.text(), row, table.by, table.by2, options.currency,
                      !options.phoneBook.empty() && table.by2 == GroupBy::kNone);
    out.text() += '\n';
    out.Spill();
  }
}
