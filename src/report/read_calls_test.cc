#include "report/read_calls.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "log/line.h"
#include "log/parse.h"

namespace {

TEST(ReportLinesTest, JudgeLine) {
  const std::string m = "Gespr\x84" "chsende";
  struct Case {
    std::string line;
    bool marker;
    bool isCall;
    std::string reason;
  } cases[] = {
      {"02.03.95 08:14:05   21 'T' '0', 1 E, 0,12, Dauer 00:00:10 " + m, true, true, ""},
      {"02.03.95 08:14:05   28 'T' " + m, true, true, ""},
      {"02.03.95 08:14:05   21 'T' Verbindung aufgebaut", false, false, ""},
      {"2.3.95 08:14:05   21 'T' " + m, true, false, "fehlerhafte Zeile: kein Datum tt.mm.jj am Anfang"},
      {"12345", false, false, "fehlerhafte Zeile: kein Datum tt.mm.jj am Anfang"},
      {"02.03.95 08:14:05   05 'T' " + m, true, false, "Ger\xC3\xA4t 5 liegt nicht zwischen 21 und 28"},
      {"02.03.95 08:14:05   -1 'T' " + m, true, false, "Ger\xC3\xA4t 255 liegt nicht zwischen 21 und 28"},
      {"02.03.95 08:14:05   2x 'T' " + m, true, false, "Ger\xC3\xA4tenummer ist keine Zahl"},
      {"02.03.95 08:14:05      'T' " + m, true, false, "Ger\xC3\xA4tenummer ist keine Zahl"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const LineVerdict verdict = JudgeLine(c.line, c.marker);
    EXPECT_EQ(verdict.isCall, c.isCall);
    EXPECT_EQ(FaultText(verdict), c.reason);
  }
}

// The device field's short ways as the field's parse reads it: every pair
// of bytes in columns 21 and 22, and lines that end at and before them.
TEST(ReportLinesTest, DeviceFieldAsParseDeviceFieldReadsIt) {
  const std::string call = "02.03.95 08:14:05   21 'T' '0', 1 E, 0,12, Dauer 00:00:10 Gespr\x84" "chsende";
  auto check = [](const std::string& line) {
    LineVerdict expected;
    if (!IsWellFormed(line)) {
      expected.fault = LineFault::kNoDate;
    } else {
      const DeviceFieldResult field = ParseDeviceField(line);
      expected.device = field.device;
      if (field.errorPosition != 0) {
        expected.fault = LineFault::kDeviceNoNumber;
      } else if (!IsTableDevice(field.device)) {
        expected.fault = LineFault::kDeviceOutOfRange;
      } else {
        expected.isCall = true;
      }
    }
    const LineVerdict verdict = JudgeLine(line, true);
    ASSERT_EQ(verdict.isCall, expected.isCall) << line;
    ASSERT_EQ(verdict.fault, expected.fault) << line;
    if (expected.fault != LineFault::kNoDate) {
      ASSERT_EQ(verdict.device, expected.device) << line;
    }
  };
  int calls = 0;
  for (int first = 0; first < 256; ++first) {
    for (int second = 0; second < 256; ++second) {
      std::string line = call;
      line[20] = static_cast<char>(first);
      line[21] = static_cast<char>(second);
      check(line);
      calls += JudgeLine(line, true).isCall;
      for (const std::size_t size : {20, 21, 22, 23}) check(line.substr(0, size));
    }
  }
  // "21" to "28" at least.
  EXPECT_GE(calls, 8);
}

// The day held from the call before is the day of the date read, for
// dates of each size with odd bytes behind them, in runs and alternating.
TEST(ReportLinesTest, CallDaysAsDayOfCall) {
  std::vector<CallRecord> records;
  const char* dates[] = {"950302", "950302", "950303", "", "9503", "95030", "950231", "000229", "990229",
                         "68123\xff", "\xff\xff\xff\xff\xff\xff", "950303", "950302"};
  for (const char* date : dates) {
    for (const char behind : {'\0', '7', '\xff'}) {
      CallRecord record;
      SetText(record.date, std::string(6, behind));
      SetText(record.date, date);
      SetText(record.time, std::string(1, behind));
      records.push_back(record);
    }
  }
  // Generated: runs of a few dates, each byte of each one changed in turn.
  std::uint32_t state = 1995;
  for (int i = 0; i < 20000; ++i) {
    state = state * 1103515245u + 12345u;
    CallRecord record = records[state >> 16 & 7];
    if ((state >> 24 & 3) == 0) record.date.bytes[(state >> 8 & 7) % 6] = static_cast<char>(state >> 4);
    if ((state >> 26 & 7) == 0) record.date.size = static_cast<std::uint8_t>((state >> 12 & 7) % 7);
    records.push_back(record);
  }
  CallDays days;
  for (const CallRecord& record : records)
    ASSERT_EQ(days.DayOf(record), DayOfCall(TextView(record.date))) << TextView(record.date);
}

// What a sink is handed, in order, as text: each call with its log, line,
// day, number and amount, each call left out and each warning.
class RecordingSink : public CallSink {
 public:
  RecordingSink(std::vector<std::string>& events, bool runs) : events_(events), runs_(runs) {}
  void Call(const ReportCall& call) override { events_.push_back(CallText(call)); }
  void Calls(std::span<const ReportCall> calls) override {
    if (!runs_) return CallSink::Calls(calls);
    EXPECT_GE(calls.size(), 1u);
    EXPECT_LE(calls.size(), kCallRun);
    longest_ = std::max(longest_, calls.size());
    for (const ReportCall& call : calls) events_.push_back(CallText(call));
  }
  void SkippedZero(std::uint8_t device) override { events_.push_back("skipped " + std::to_string(device)); }
  void SkippedZeroCall(const ReportCall& call) override { events_.push_back("skipped " + CallText(call)); }
  void Unselected(const CallRecord& record) override {
    events_.push_back("unselected " + std::string(TextView(record.number)));
  }
  std::size_t longest() const { return longest_; }

  static std::string CallText(const ReportCall& call) {
    return "call " + std::string(call.log) + ":" + std::to_string(call.line) + " " + std::to_string(call.day) +
           " " + std::string(TextView(call.record.time)) + " " + std::string(TextView(call.record.number)) + " " +
           std::to_string(call.cents);
  }

 private:
  std::vector<std::string>& events_;
  bool runs_;
  std::size_t longest_ = 0;
};

// The calls go to the sink in runs of at most kCallRun, in the order of
// their lines among the warnings and the calls the selection leaves out or
// --skip-zero drops, just as one by one: generated logs with every kind of
// line, long stretches of calls among them, and a log without a call.
TEST(ReadCallsTest, RunsKeepTheOrderOfTheLines) {
  const std::string marker = "Gespr\x84" "chsende";
  const std::filesystem::path folder = std::filesystem::path(testing::TempDir()) / "read_calls_runs";
  std::filesystem::create_directories(folder);
  std::mt19937 random(1995);
  auto pick = [&random](unsigned n) { return static_cast<unsigned>(random() % n); };
  struct Line {
    std::string text;
    int kind;  // 0 plain, 1 call, 2 bad line, 3 call with a bad time
    int device;
    bool free;
    std::string number;
    std::string time;
  };
  std::vector<std::vector<Line>> logs(3);
  int serial = 0;
  for (std::size_t log = 0; log < logs.size(); ++log) {
    // The second log has no call: its place stays, its warning follows.
    const int lines = log == 1 ? 40 : 3000;
    for (int i = 0; i < lines; ++i) {
      // Stretches of calls only, now and then; else a mix.
      const bool stretch = (i / 200) % 2 == 1;
      const unsigned roll = stretch ? 0 : pick(10);
      Line line;
      line.kind = log == 1 ? 0 : roll < 4 ? 1 : roll < 7 ? 0 : roll < 8 ? 2 : roll < 9 ? 3 : 1;
      line.device = 21 + static_cast<int>(pick(8));
      line.free = pick(6) == 0;
      line.number = "0" + std::to_string(1000000 + ++serial);
      line.time = line.kind == 3 ? "25:00:0" + std::to_string(pick(10)) : "10:0" + std::to_string(pick(10)) + ":00";
      const std::string date = std::to_string(10 + static_cast<int>(log)) + ".03.95 ";
      if (line.kind == 0) {
        line.text = date + line.time + "   21 'Flur' Verbindung aufgebaut";
      } else if (line.kind == 2) {
        line.text = (pick(2) == 0 ? "2.3.95 " : date) + line.time + "   " + (pick(2) == 0 ? "2x" : "05") +
                    " 'Flur' '" + line.number + "', 1 Einheiten, 0,12, Dauer 00:00:10 " + marker;
      } else {
        line.text = date + line.time + "   " + std::to_string(line.device) + " 'Flur' '" + line.number + "', " +
                    (line.free ? "keine Einheiten, 0,00" : "1 Einheiten, 0,12") + ", Dauer 00:00:10 " + marker;
      }
      logs[log].push_back(line);
    }
  }
  std::vector<std::string> paths;
  for (std::size_t log = 0; log < logs.size(); ++log) {
    paths.push_back((folder / ("log" + std::to_string(log) + ".txt")).string());
    std::ofstream file(paths.back(), std::ios::binary);
    for (const Line& line : logs[log]) file << line.text << "\r\n";
  }
  for (const bool narrowed : {false, true}) {
    SCOPED_TRACE(narrowed ? "narrowed" : "every call");
    Selection selection;
    if (narrowed) {
      selection.devices.reset(22 - kFirstDevice);
      selection.skipZero = true;
    }
    // What the lines ask for, line by line.
    std::vector<std::string> expected;
    for (std::size_t log = 0; log < logs.size(); ++log) {
      for (std::size_t i = 0; i < logs[log].size(); ++i) {
        const Line& line = logs[log][i];
        const std::string where = paths[log] + ":" + std::to_string(i + 1);
        if (line.kind == 0) continue;
        if (line.kind >= 2) expected.push_back("warn " + where);
        if (line.kind == 2) continue;
        const int day = line.kind == 3 ? kNoDay : 19950310 + static_cast<int>(log);
        const std::string call = "call " + where + " " + std::to_string(day) + " " + line.time + " " +
                                 line.number + " " + (line.free ? "0" : "12");
        if (narrowed && line.device == 22) {
          expected.push_back("unselected " + line.number);
        } else if (narrowed && line.free) {
          expected.push_back("skipped " + call);
        } else {
          expected.push_back(call);
        }
      }
      if (log == 1) expected.push_back("warn " + paths[log] + ":0");
    }
    for (const bool runs : {true, false}) {
      SCOPED_TRACE(runs ? "in runs" : "one by one");
      // The sink's events and the warnings, in the order they come.
      auto read = [&](bool strict, RecordingSink& sink, std::vector<std::string>& events) {
        return ReadCalls(paths, selection, Pricing{}, strict, sink, [&events](const BadLine& bad) {
          events.push_back("warn " + std::string(bad.log) + ":" + std::to_string(bad.line));
        });
      };
      std::vector<std::string> events;
      RecordingSink sink(events, runs);
      EXPECT_EQ(read(false, sink, events).outcome, ReadOutcome::kDone);
      ASSERT_EQ(events.size(), expected.size());
      for (std::size_t i = 0; i < events.size(); ++i) ASSERT_EQ(events[i], expected[i]) << i;
      // The stretches of calls fill whole runs; calls left out end them.
      if (runs && !narrowed) {
        EXPECT_EQ(sink.longest(), kCallRun);
      }
      // Strict: the reading stops at the first warning, after every call
      // in front of it.
      std::vector<std::string> strictEvents;
      RecordingSink strictSink(strictEvents, runs);
      EXPECT_EQ(read(true, strictSink, strictEvents).outcome, ReadOutcome::kStrictStop);
      std::size_t firstWarning = 0;
      while (expected[firstWarning].rfind("warn ", 0) != 0) ++firstWarning;
      EXPECT_GT(firstWarning, 0u);
      EXPECT_EQ(strictEvents, std::vector<std::string>(expected.begin(), expected.begin() + firstWarning + 1));
    }
  }
  std::filesystem::remove_all(folder);
}

}  // namespace
