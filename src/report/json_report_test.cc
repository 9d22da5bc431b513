/*
 * Checks the json and jsonl writers against a plain reference. GeneratedCalls makes a fixed series
 * of awkward calls, and ReferenceObject writes each one that is not skipped field by field with
 * the simple appends. The same calls go through a writer, and its text must match the reference
 * byte for byte. For the json document the test also adds up its own tallies per device and
 * compares the devices, the total and the period. AppendJsonString has a table test of its own,
 * since the reference relies on it too.
 */
#include "report/json_report.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "platform/cp850.h"
#include "report/dates.h"
#include "report/output.h"
#include "report/title_block.h"
#include "report/totals.h"
#include "report/writer.h"
#include "statement/format.h"

namespace {

// Always quoted; quotes, backslashes and control bytes escaped.
TEST(JsonStringTest, EscapesWhatTheFormatReserves) {
  const struct {
    std::string text, escaped;
  } cases[] = {
      {"plain", "\"plain\""},
      {"a,b", "\"a,b\""},
      {"say \"hi\"", "\"say \\\"hi\\\"\""},
      {"two\r\nlines", "\"two\\u000d\\u000alines\""},
      {"back\\slash\x01", "\"back\\\\slash\\u0001\""},
      {"<b>&'x'</b>", "\"<b>&'x'</b>\""},
      {"B\xC3\xBCro", "\"B\xC3\xBCro\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    std::string out = "x";  // appended behind what is there
    AppendJsonString(out, c.text);
    EXPECT_EQ(out, "x" + c.escaped);
  }
}

// The writers build each object in place from texts they keep from call
// to call; the plain appends of each field are the reference. Generated
// calls reach every kept text changing (names, logs, days, the digits of
// line numbers) and every field at the edges of its short ways.
struct GeneratedCall {
  std::uint8_t device;
  std::string name, time, number;
  // A date as the number yyyymmdd, or kNoDay, which the objects show as null.
  int day;
  std::int64_t cents;
  std::int32_t duration, units;
  int log;  // index into the logs
  std::int64_t line;
  const char* party;
  bool skipped;  // given to SkippedZero instead
};

// The same 4000 calls on every run: the seed is fixed, and pick takes a plain remainder because
// the standard fixes mt19937's numbers but not those of its distributions. The order of the pick
// calls is part of the result, so adding one changes the calls after it.
std::vector<GeneratedCall> GeneratedCalls() {
  const std::vector<std::string> names = {"Flur", "Zi.4 Nowak", "", "B\x81ro \"Chef\"", "x\\y\x01\x7F",
                                          "\xB0\xDB\xFF\x84\x94\x81\x8E\x99\x9A\xE1 a long name of thirty",
                                          "0123456789012345678901234567"};
  const std::vector<std::string> texts = {"10:00:00", "8:1:5", "", "0612345678", "0049891234567890", "-12",
                                          "12:34:5\x84", "a\"b", "0\\1", "\x01", "0123456789abcdef", "1/2.3;4",
                                          "0000000"};
  const std::vector<const char*> parties = {nullptr, "M\xC3\xBCller, Hans", "say \"hi\"", ""};
  std::vector<std::int64_t> cents = {-kMaxCallCents, -1000000, -999999, -1, 0,
                                     kMaxCallCents, 999999, 1000000, 99999999};
  // The neighbours of each power of ten, such as 99, 100 and 101, where an amount gains a digit.
  for (std::int64_t power = 1; power <= 100000; power *= 10)
    for (const std::int64_t near : {power - 1, power, power + 1}) cents.push_back(near);
  std::vector<std::int32_t> counts = {std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max(),
                                      -1, 100, 101, 999, 1000, 9999, 10000, 359999, 360000, 100000000};
  std::mt19937 random(1995);
  auto pick = [&random](std::size_t n) { return static_cast<std::size_t>(random() % n); };
  std::vector<GeneratedCall> calls;
  int day = 0;
  std::int64_t line = 1;
  for (int i = 0; i < 4000; ++i) {
    GeneratedCall call;
    call.device = static_cast<std::uint8_t>(kFirstDevice + pick(kDeviceSlots));
    // Device 27 only ever skipped: seen, with no name.
    call.skipped = call.device == 27 || pick(20) == 0;
    // Names change now and then, a longer one leaving its bytes behind a shorter.
    call.name = names[(call.device + (i / 500) * (pick(8) == 0)) % names.size()];
    call.time = pick(4) == 0 ? texts[pick(texts.size())] : "10:2" + std::to_string(i % 10) + ":00";
    call.number = texts[pick(texts.size())];
    if (pick(30) == 0) day += 1 + static_cast<int>(pick(40));
    // `day` counts on, and 28 days make a month so that each date exists: 30 gives month offset 1
    // and day offset 2, hence 19950203. After 336 days the dates start again in January 1995.
    call.day = pick(50) == 0 ? kNoDay : 19950101 + day / 28 % 12 * 100 + day % 28;
    // As the reading gives them: a day only with a real time.
    if (!IsRealTime(call.time)) call.day = kNoDay;
    call.cents = pick(3) == 0 ? cents[pick(cents.size())] : static_cast<std::int64_t>(pick(20000)) - 1000;
    call.duration = pick(3) == 0 ? counts[pick(counts.size())] : static_cast<std::int32_t>(pick(4000));
    call.units = pick(3) == 0 ? counts[pick(counts.size())] : static_cast<std::int32_t>(pick(130));
    // The log stays the same for 2000 calls, then changes about every 300. At i = 2400 it goes
    // from 2 to 3, two paths with equal text at different addresses, so a writer that keeps a
    // log's text must get both kinds of change right.
    call.log = i < 2000 ? 0 : 1 + static_cast<int>(i / 300 % 3);
    // Line numbers through every digit count and across each ten thousand.
    line += pick(10) == 0 ? static_cast<std::int64_t>(pick(30000)) : 1;
    // From here a few steps lead past 100000000, from eight digits to nine.
    if (i == 3000) line = 99999990;
    call.line = line;
    call.party = parties[pick(parties.size())];
    // As the record holds them.
    call.name.resize(std::min<std::size_t>(call.name.size(), sizeof CallRecord::deviceName.bytes));
    // The reference reads these strings and not the record, so they must be no longer than the
    // record's fields or the two would differ.
    call.time.resize(std::min<std::size_t>(call.time.size(), sizeof CallRecord::time.bytes));
    call.number.resize(std::min<std::size_t>(call.number.size(), sizeof CallRecord::number.bytes));
    calls.push_back(call);
  }
  return calls;
}

// The expected object for one call, its keys in the order the writers must keep. Name, time and
// number are converted from code page 850; the log's path is only made valid UTF-8, and the party
// is taken as UTF-8 already. `named` stands for a phone book in the options: without one the party
// key is absent, not null.
std::string ReferenceObject(const GeneratedCall& call, std::string_view log, bool named) {
  std::string out = "{\"device\":";
  AppendInt(out, call.device);
  out += ",\"device_name\":";
  AppendJsonString(out, Utf8From850(call.name));
  out += ",\"date\":";
  if (call.day == kNoDay) {
    out += "null";
  } else {
    AppendJsonString(out, IsoDay(call.day));
  }
  out += ",\"time\":";
  AppendJsonString(out, Utf8From850(call.time));
  out += ",\"number\":";
  AppendJsonString(out, Utf8From850(call.number));
  out += ",\"cost\":";
  AppendCents(out, call.cents);
  out += ",\"currency\":\"EUR\",\"seconds\":";
  AppendInt(out, call.duration);
  out += ",\"length\":\"";
  AppendDuration(out, call.duration);
  out += "\",\"log\":";
  AppendJsonString(out, ValidUtf8(log));
  out += ",\"line\":";
  AppendInt(out, call.line);
  out += ",\"units\":";
  AppendInt(out, call.units);
  if (named) {
    out += ",\"party\":";
    // A null party is written as null, an empty one as "".
    if (call.party == nullptr) {
      out += "null";
    } else {
      AppendJsonString(out, call.party);
    }
  }
  return out + "}";
}

// Has no braces, so that it can follow a device's number and name as well as stand alone in the
// total.
std::string TallyFields(const Tally& tally) {
  std::string out = "\"calls\":";
  AppendInt(out, tally.calls);
  out += ",\"cost\":";
  AppendCents(out, tally.cents);
  out += ",\"seconds\":";
  AppendInt(out, tally.seconds);
  out += ",\"length\":\"";
  AppendDuration(out, tally.seconds);
  out += "\",\"units\":";
  AppendInt(out, tally.units);
  return out;
}

// Runs the same calls four times: jsonl and json, each without and with a phone book. Everything
// expected is gathered while the calls are handed over, independently of the writer's own sums.
TEST(JsonWriterTest, ObjectsAndTotalsAsThePlainAppendsWriteThem) {
  const std::vector<GeneratedCall> calls = GeneratedCalls();
  // The logs' paths: the second and third hold the same text at two places.
  const std::array<std::string, 4> logs = {"calls.log", "a \"b\"\\\xFF.log", "c.log", "c.log"};
  for (const bool document : {false, true}) {
    for (const bool named : {false, true}) {
      SCOPED_TRACE(std::string(document ? "json" : "jsonl") + (named ? ", named" : ""));
      ReportOptions options;
      options.currency = Currency::kEUR;
      if (named) options.phoneBook = "book.txt";
      ReportOutput out;
      out.Hold();
      std::string objects;
      std::array<Tally, kDeviceSlots> tallies{};
      std::array<bool, kDeviceSlots> seen{};
      std::array<std::string, kDeviceSlots> latest;
      DaySpan days;
      {
        const std::unique_ptr<ReportWriter> writer =
            document ? MakeJsonWriter(options, out) : MakeJsonlWriter(options, out);
        // One record for all calls, as the reader keeps it: bytes of longer
        // texts stay behind shorter ones.
        CallRecord record;
        for (const GeneratedCall& call : calls) {
          record.device = call.device;
          SetText(record.deviceName, call.name);
          SetText(record.time, call.time);
          SetText(record.number, call.number);
          record.duration = call.duration;
          record.units = call.units;
          const int slot = call.device - kFirstDevice;
          // Set before the skip is looked at: a device with nothing but skipped calls must still
          // appear among the devices.
          seen[slot] = true;
          if (call.skipped) {
            writer->SkippedZero(call.device);
            continue;
          }
          const std::string& log = logs[static_cast<std::size_t>(call.log)];
          writer->Call(ReportCall{record, call.day, call.cents, log, call.line, call.party});
          // In the document a separator stands before each object, in jsonl a line break behind
          // each. Two calls A and B give "\nA,\nB" in the one and "A\nB\n" in the other.
          if (document) objects += objects.empty() ? "\n" : ",\n";
          objects += ReferenceObject(call, log, named);
          if (!document) objects += '\n';
          tallies[slot].Add(call.cents, call.duration, call.units);
          latest[slot] = call.name;
          days.Add(call.day);
        }
        // The totals are complete only after the last call. The scope then ends the writer before
        // its output is read.
        writer->Finish();
      }
      const std::string& text = out.text();
      if (!document) {
        EXPECT_EQ(text, objects);
        continue;
      }
      std::string expected = objects + "\n],\n\"devices\":[";
      Tally grand;
      bool first = true;
      // Going by slot expects the devices in ascending number, whatever order their calls came in.
      // Device 27 is seen but never tallied, so it is expected with an empty name and an untouched
      // tally.
      for (int slot = 0; slot < kDeviceSlots; ++slot) {
        if (!seen[static_cast<std::size_t>(slot)]) continue;
        expected += first ? "\n" : ",\n";
        first = false;
        expected += "{\"device\":" + std::to_string(kFirstDevice + slot) + ",\"device_name\":";
        AppendJsonString(expected, Utf8From850(latest[static_cast<std::size_t>(slot)]));
        expected += "," + TallyFields(tallies[static_cast<std::size_t>(slot)]) + "}";
        grand.Add(tallies[static_cast<std::size_t>(slot)]);
      }
      expected += "\n],\n\"total\":{" + TallyFields(grand) + "},\n\"title\":";
      // The bracket tells the list of calls from the "calls" counts in the tallies. The text
      // searched for is 10 bytes long, so from + 10 is the first byte behind the bracket.
      const std::size_t from = text.find("\n\"calls\":[");
      ASSERT_NE(from, std::string::npos);
      // Compares from the first call up to the "title" key and no further; of the title block only
      // the period is checked, below.
      EXPECT_EQ(text.substr(from + 10, expected.size()), expected);
      // The period spans the days of the calls taken.
      const TitleBlock block = MakeTitleBlock(options, "Einzelverbindungsnachweis", days);
      std::string period = ",\"period\":{\"from\":";
      AppendJsonString(period, IsoDay(block.from));
      period += ",\"to\":";
      AppendJsonString(period, IsoDay(block.to));
      period += ",\"label\":";
      AppendJsonString(period, block.period);
      EXPECT_NE(text.find(period), std::string::npos) << period;
    }
  }
}

}  // namespace
