/*
 * Checks that a report writer's output does not depend on how the calls reach it, one at a time
 * through Call or in batches through Calls. A seeded generator makes one list of events, and the
 * test plays that list twice into new writers and compares the two texts byte for byte. It does so
 * with and without names from a phone book, and for the text format in its legacy form too. The
 * text format's title lines are also checked against the days of the calls.
 */
#include "report/writer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "report/formats.h"
#include "report/title_block.h"

namespace {

// A call as the reading hands it on, or a device that --skip-zero saw.
struct Event {
  // Filled for a skipped event as well, though the test then hands on only the device number.
  ReportCall call;
  bool skipped = false;
};

// Calls of every device, with names, days, times, numbers, amounts, lengths
// and units at the edges of the writers' short ways, from two logs; a day
// only with a real time, as the reading gives them.
std::vector<Event> GeneratedEvents(const std::string& log1, const std::string& log2) {
  const std::vector<std::string> names = {"Flur", "Zi.4 J\x84ger", "", "a \"b\", c", "0123456789012345678901234567"};
  // A spreadsheet could take "=1+2" for a formula and "-12" for a number; the quote, the backslash
  // and the control byte need escaping in formats such as JSON.
  const std::vector<std::string> numbers = {"0612345678", "", "0049891234567890", "-12", "=1+2", "a\"b", "0\\1",
                                            "\x01\x84"};
  const std::vector<std::string> oddTimes = {"8:1:5", "", "25:00:00", "12:34:5\x84", "ab:cd:ef"};
  const std::vector<std::int64_t> cents = {-1000000, -999999, -1, 0, 1, 99, 100, 999, 1000, 9999, 10000,
                                           999999, 1000000, 123456789};
  // Used for lengths and units alike: 3599 and 3600 lie on either side of a full hour, 359999 and
  // 360000 on either side of 100 hours.
  const std::vector<std::int32_t> counts = {-1, 0, 9, 10, 99, 100, 3599, 3600, 4095, 4096, 359999, 360000};
  // A fixed seed, so that a failure comes back with the same events in the next run.
  std::mt19937 random(1995);
  auto pick = [&random](std::size_t n) { return static_cast<std::size_t>(random() % n); };
  std::vector<Event> events;
  std::int64_t line = 1;
  int day = 19950301;
  for (int i = 0; i < 3000; ++i) {
    Event event;
    ReportCall& call = event.call;
    CallRecord& record = call.record;
    record.device = static_cast<std::uint8_t>(kFirstDevice + pick(kDeviceSlots));
    event.skipped = pick(25) == 0;
    // A device's name changes every 700 events: device 21 has names[1] up to i = 699 and names[2]
    // from 700 on.
    SetText(record.deviceName, names[(record.device + i / 700) % names.size()]);
    if (pick(40) == 0) day += 1 + static_cast<int>(pick(3));
    // Now and then an earlier day again, once before the first.
    if (pick(300) == 0) day -= 1 + static_cast<int>(pick(9));
    if (i == 10) day -= 20;
    const bool noDay = pick(12) == 0;
    call.day = noDay ? kNoDay : day;
    std::string time = std::to_string(10 + pick(14)) + ":" + std::to_string(10 + pick(50)) + ":0" +
                       std::to_string(pick(10));
    if (noDay && pick(2) == 0) time = oddTimes[pick(oddTimes.size())];
    SetText(record.time, time);
    SetText(record.date, noDay ? "9502xx" : std::to_string(day % 1000000));
    SetText(record.number, pick(4) == 0 ? numbers[pick(numbers.size())] : "0" + std::to_string(600000 + i));
    record.cost = static_cast<double>(pick(300)) / 100;
    call.cents = pick(4) == 0 ? cents[pick(cents.size())] : static_cast<std::int64_t>(pick(3000));
    record.duration = pick(4) == 0 ? counts[pick(counts.size())] : static_cast<std::int32_t>(pick(5000));
    record.units = pick(4) == 0 ? counts[pick(counts.size())] : static_cast<std::int32_t>(pick(120));
    // Mostly a step of 1 to 3, but one in eight is a jump of 0 to 39999, so the number gains
    // digits quickly and can also repeat.
    line += pick(8) == 0 ? static_cast<std::int64_t>(pick(40000)) : 1 + static_cast<std::int64_t>(pick(3));
    call.line = line;
    call.log = i < 2000 ? log1 : log2;
    events.push_back(event);
  }
  return events;
}

// Each writer gives the same bytes for calls handed on in runs (Calls) as
// one by one (Call), for runs of every length up to kCallRun.
TEST(ReportWriterTest, RunsOfCallsWriteAsSingleCalls) {
  const std::string log1 = "calls.log", log2 = "b \"2\".log";
  const std::vector<Event> events = GeneratedEvents(log1, log2);
  for (const ReportFormat& format : kReportFormats) {
    // The output below is never opened as a file, so formats that need one are passed over.
    if (format.needsFile) continue;
    for (const bool named : {false, true}) {
      for (const bool legacy : {false, true}) {
        if (legacy && format.name != "text") continue;
        SCOPED_TRACE(std::string(format.name) + (named ? " named" : "") + (legacy ? " legacy" : ""));
        ReportOptions options;
        options.format = &format;
        options.currency = Currency::kEUR;
        options.legacy = legacy;
        options.today = 19950401;
        if (named) options.phoneBook = "book.txt";
        auto write = [&](bool inRuns) {
          ReportOutput out;
          out.Hold();
          const std::unique_ptr<ReportWriter> writer = MakeReportWriter(options, out);
          std::vector<ReportCall> run;
          std::size_t length = 1;
          // Hands on the calls gathered so far and sets the next length: 1, 2, ... up to kCallRun,
          // then 1 again. A run cut short by a skipped device moves the length on too.
          auto handOn = [&] {
            writer->Calls(std::span<const ReportCall>(run));
            run.clear();
            length = length % kCallRun + 1;
          };
          for (const Event& event : events) {
            ReportCall call = event.call;
            if (named) call.party = call.line % 3 == 0 ? nullptr : "M\xC3\xBCller, Hans";
            if (event.skipped) {
              // The waiting calls must go first, or the writer would see the skipped device
              // earlier than in the pass of single calls.
              if (!run.empty()) handOn();
              writer->SkippedZero(call.record.device);
            } else if (!inRuns) {
              writer->Call(call);
            } else {
              run.push_back(call);
              if (run.size() == length) handOn();
            }
          }
          if (!run.empty()) handOn();
          writer->Finish();
          return out.text();
        };
        const std::string single = write(false);
        // Two empty outputs would be equal as well, so the text must first be longer than 40 bytes
        // an event on average.
        EXPECT_GT(single.size(), 3000u * 40);
        EXPECT_EQ(write(true), single);
        // The text report's head spans the days of the calls taken.
        if (format.name == "text" && !legacy) {
          DaySpan days;
          for (const Event& event : events)
            if (!event.skipped) days.Add(event.call.day);
          for (const std::string& line : TitleLines(MakeTitleBlock(options, "Einzelverbindungsnachweis", days)))
            EXPECT_NE(single.find(line), std::string::npos) << line;
        }
      }
    }
  }
}

}  // namespace
