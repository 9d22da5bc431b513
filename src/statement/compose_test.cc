/*
 * Runs the statement composers against sinks that store their output as a list of strings, so a
 * test can check content, order and the route a line took. A plain entry came through Line or the
 * call-line buffer, while a "<with>" prefix shows that it was built by an append callback. The
 * section and summary tests call their composers directly; the whole-statement test adds the
 * bracketed hooks around them. Expected call, device and total lines come from the line builders
 * themselves, so these tests fix placement and choice of route, not column layout.
 */
#include "statement/compose.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "log/records.h"
#include "log/text.h"
#include "statement_lines.h"

namespace {

// Keeps every line and every hook as a line of its own, hooks in brackets.
class RecordingSink : public StatementSink<RecordingSink> {
 public:
  void Line(std::string_view text) { lines.emplace_back(text); }
  template <typename Append>
  void LineWith(Append&& append) {
    std::string line;
    append(line);
    lines.push_back("<with>" + line);
  }
  // One buffer serves call after call, so a line has to be copied out in EndCallLine before the
  // next one is written over it.
  char* CallLineRoom() { return room_; }
  void EndCallLine(char* end) {
    // The text has no terminating zero; its length is the distance from the buffer's start to
    // `end`.
    lines.emplace_back(room_, static_cast<std::size_t>(end - room_));
  }
  void SectionBegins(const DeviceRecord& record) {
    lines.push_back("[begin " + std::to_string(record.device) + "]");
  }
  void SectionEnds() { lines.push_back("[end]"); }
  void SummaryBegins() { lines.push_back("[summary]"); }

  std::vector<std::string> lines;

 private:
  char room_[kCallLineRoom];
};

// A sink with marks every third call and a header of its own.
class MarkingSink : public RecordingSink {
 public:
  static constexpr std::uint32_t kMarkEvery = 3;
  void Mark() { lines.push_back("[mark]"); }
  void ColumnHeader(std::string_view text) { lines.push_back("<header>" + std::string(text)); }
};

// `next` keeps its default, which ends a chain; tests that need linked calls set it themselves.
CallRecord MakeCall(std::uint8_t device, double cost, std::int32_t duration) {
  CallRecord call;
  call.device = device;
  SetText(call.date, "950301");
  SetText(call.time, "09:15:02");
  SetText(call.number, "0123");
  call.cost = cost;
  call.duration = duration;
  return call;
}

DeviceRecord MakeRecord(std::uint8_t device, std::string_view name,
                        std::int32_t calls, double cost, std::int64_t seconds) {
  DeviceRecord record;
  record.device = device;
  SetText(record.deviceName, name);
  record.callCount = calls;
  record.totalCost = cost;
  record.totalDuration = seconds;
  return record;
}

TEST(ComposeSectionTest, LinesInOrderWithCallsInPlaceOrAppended) {
  RecordingSink sink;
  const DeviceRecord record = MakeRecord(21, "Telefon", 2, 1e300, 95);
  // The second cost is too large for the in-place line.
  const std::vector<CallRecord> calls = {MakeCall(21, 0.24, 95), MakeCall(21, 1e300, 0)};
  ComposeSection(sink, record, calls);
  // Four heading lines, one line per call and four closing lines: 4 + 2 + 4 = 10. No bracketed
  // entries appear, because the section hooks come from ComposeStatement.
  ASSERT_EQ(sink.lines.size(), 10u);
  // \x84 is the a-umlaut in DOS code pages 437 and 850. The escape ends before "t", which is not a
  // hex digit.
  EXPECT_EQ(sink.lines[0], "<with>    Ger\x84t: 21 \"Telefon\"");
  EXPECT_EQ(sink.lines[1], kDoubleRule);
  EXPECT_EQ(sink.lines[2], kListingColumnHeader);
  EXPECT_EQ(sink.lines[3], kSingleRule);
  EXPECT_EQ(sink.lines[4], ListingCallLine(1, calls[0]));
  // The fallback keeps the running number: the call is still 2 although it takes the other route.
  EXPECT_EQ(sink.lines[5], "<with>" + ListingCallLine(2, calls[1]));
  EXPECT_EQ(sink.lines[6], kSingleRule);
  EXPECT_EQ(sink.lines[7], "<with>" + ListingTotalLine(record));
  EXPECT_EQ(sink.lines[8], kDoubleRule);
  EXPECT_EQ(sink.lines[9], "");
}

TEST(ComposeSectionTest, MarksFollowEveryMultipleOfTheAdvancedNumber) {
  const struct {
    int calls;
    // The number is advanced before it is tested, so n calls give (n + 1) / 3 marks, rounded down:
    // 4 calls give 1, 5 give 2.
    int marks;
  } cases[] = {{0, 0}, {1, 0}, {2, 1}, {4, 1}, {5, 2}, {8, 3}};
  for (const auto& c : cases) {
    MarkingSink sink;
    const std::vector<CallRecord> calls(static_cast<std::size_t>(c.calls), MakeCall(22, 0.12, 10));
    ComposeSection(sink, MakeRecord(22, "Fax", c.calls, 0.12 * c.calls, 10 * c.calls), calls);
    int marks = 0;
    for (std::size_t i = 0; i < sink.lines.size(); ++i) {
      if (sink.lines[i] != "[mark]") continue;
      // Counting first makes the expected call numbers 2, 5 and 8. They have one digit, so eight
      // blanks and the digit fill the nine characters compared.
      ++marks;
      // The mark follows the call line whose advanced number is a multiple.
      EXPECT_EQ(sink.lines[i - 1].substr(0, 9), "        " + std::to_string(3 * marks - 1)) << c.calls;
    }
    EXPECT_EQ(marks, c.marks) << c.calls;
    EXPECT_EQ(sink.lines[2], "<header>" + std::string(kListingColumnHeader));
  }
}

TEST(ComposeSectionTest, FollowsLinkedCalls) {
  std::array<CallRecord, 3> calls = {MakeCall(23, 0.12, 1), MakeCall(23, 0.24, 2),
                                     MakeCall(23, 0.36, 3)};
  calls[0].next = &calls[1];
  calls[1].next = &calls[2];
  RecordingSink sink;
  ComposeSection(sink, MakeRecord(23, "Modem", 3, 0.72, 6), LinkedCalls(&calls[0]));
  ASSERT_EQ(sink.lines.size(), 11u);
  for (std::size_t i = 0; i < calls.size(); ++i) {
    EXPECT_EQ(sink.lines[4 + i], ListingCallLine(static_cast<std::uint32_t>(i + 1), calls[i]));
  }
  RecordingSink empty;
  ComposeSection(empty, MakeRecord(23, "Modem", 0, 0, 0), LinkedCalls(nullptr));
  // A null head is an empty chain: the eight fixed lines remain, with no call line between the
  // rules.
  EXPECT_EQ(empty.lines.size(), 8u);
}

TEST(ComposeStatementTest, SectionsOfRecordedDevicesThenSummaryWithGrandTotal) {
  DeviceRecord fax = MakeRecord(22, "Fax", 1, 0.25, 60);
  DeviceRecord phone = MakeRecord(27, "Telefon", 2, 1.5, 3600);
  std::array<CallRecord, 3> calls = {MakeCall(22, 0.25, 60), MakeCall(27, 1.0, 1800),
                                     MakeCall(27, 0.5, 1800)};
  fax.firstCall = &calls[0];
  calls[1].next = &calls[2];
  phone.firstCall = &calls[1];
  // Entries left null stand for devices without a record and get neither a section nor a summary
  // line.
  DeviceTable records{};
  records[22 - kFirstDevice] = &fax;
  records[27 - kFirstDevice] = &phone;

  RecordingSink sink;
  ComposeStatement(sink, records,
                   [](const DeviceRecord& record) { return LinkedCalls(record.firstCall); },
                   AddedTotals(records));
  // The summary marker and its ten lines. Before them, fax takes 11 entries (0 to 10) and phone,
  // with one call more, 12 (11 to 22).
  const std::vector<std::string> tail(sink.lines.end() - 11, sink.lines.end());
  EXPECT_EQ(sink.lines[0], "[begin 22]");
  EXPECT_EQ(sink.lines[10], "[end]");
  EXPECT_EQ(sink.lines[11], "[begin 27]");
  EXPECT_EQ(sink.lines[22], "[end]");
  EXPECT_EQ(tail, (std::vector<std::string>{
                      "[summary]",
                      std::string(kSummaryTitle),
                      std::string(kDoubleRule),
                      std::string(kSummaryColumnHeader),
                      std::string(kSingleRule),
                      "<with>" + SummaryDeviceLine(fax),
                      "<with>" + SummaryDeviceLine(phone),
                      std::string(kSingleRule),
                      "<with>" + SummaryTotalLine(3, 1.75, 3660),
                      std::string(kDoubleRule),
                      "<with>    Diese Statistik wurde mit KOSTBUCH Version 0.01 erstellt",
                  }));
  EXPECT_EQ(sink.lines.size(), 23u + 11u);
}

TEST(ComposeSummaryTest, GrandTotalLineShowsTheTotalGiven) {
  const DeviceRecord fax = MakeRecord(22, "Fax", 1, 0.125, 60);
  DeviceTable records{};
  // The table holds pointers to non-const records, but `fax` is const, so nothing may write
  // through this entry.
  records[22 - kFirstDevice] = const_cast<DeviceRecord*>(&fax);
  const GrandTotal added = AddedTotals(records);
  EXPECT_EQ(added.calls, 1);
  // 0.125 is exact in binary, so comparing doubles for equality holds here.
  EXPECT_EQ(added.cost, 0.125);
  EXPECT_EQ(added.seconds, 60);
  RecordingSink sink;
  // Each figure differs from the added 1, 0.125 and 60, so a summary that did its own adding would
  // fail.
  ComposeSummary(sink, records, GrandTotal{7, 0.13, 61});
  ASSERT_EQ(sink.lines.size(), 9u);
  EXPECT_EQ(sink.lines[6], "<with>" + SummaryTotalLine(7, 0.13, 61));
}

}  // namespace
