#ifndef KOSTBUCH_STATEMENT_COMPOSE_H_
#define KOSTBUCH_STATEMENT_COMPOSE_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "log/records.h"
#include "statement/layout.h"
#include "statement/listing.h"
#include "statement/summary.h"

/// The statement composed line by line, for every program that writes it:
/// one section per device with a record, in ascending number, then the
/// summary. Lines are code page 850 text without their line ends; a sink
/// decides where they go, how they end and in which encoding.
///
/// A sink is a template argument, so that a call line costs no indirect
/// call. It derives from StatementSink<itself>, whose hooks do nothing but
/// ColumnHeader's (a Line), and has:
///   void Line(std::string_view text);          a line as it stands
///   template <typename Append> void LineWith(Append&& append);
///                                              the line append(std::string&) adds
///   char* CallLineRoom();                      kCallLineRoom free bytes
///   void EndCallLine(char* end);               the line written there up to `end`
/// and may hide any hook of StatementSink with its own.
template <typename Sink>
struct StatementSink {
  /// Mark() is called whenever the running number, advanced after a call
  /// line, is a multiple of this; 0: never.
  static constexpr std::uint32_t kMarkEvery = 0;
  void Mark() {}
  /// A column header; a sink may name another currency in it.
  void ColumnHeader(std::string_view text) { static_cast<Sink&>(*this).Line(text); }
  /// Around each section, and before the summary.
  void SectionBegins(const DeviceRecord&) {}
  void SectionEnds() {}
  void SummaryBegins() {}
};

/// A device's calls as a range, from its first along `next`.
class LinkedCalls {
 public:
  class Iterator {
   public:
    explicit Iterator(const CallRecord* call) : call_(call) {}
    const CallRecord& operator*() const { return *call_; }
    Iterator& operator++() {
      call_ = call_->next;
      return *this;
    }
    bool operator!=(const Iterator& other) const { return call_ != other.call_; }

   private:
    const CallRecord* call_;
  };
  explicit LinkedCalls(const CallRecord* first) : first_(first) {}
  Iterator begin() const { return Iterator(first_); }
  Iterator end() const { return Iterator(nullptr); }

 private:
  const CallRecord* first_;
};

/// The section of `record`: heading, column header between rules, one
/// numbered line per call of `calls` (any range of CallRecord), the total
/// line as the record holds it, a closing rule and an empty line.
template <typename Sink, typename Calls>
void ComposeSection(Sink& sink, const DeviceRecord& record, const Calls& calls) {
  sink.LineWith([&record](std::string& out) { AppendListingHeading(out, record); });
  sink.Line(kDoubleRule);
  sink.ColumnHeader(kListingColumnHeader);
  sink.Line(kSingleRule);
  RunningNumber runningNumber;
  // Lines until the advanced running number is the next multiple.
  [[maybe_unused]] std::uint32_t untilMark = Sink::kMarkEvery - 1;
  for (const CallRecord& call : calls) {
    char* const room = sink.CallLineRoom();
    char* end = PutUsualCallLine(room, runningNumber, call);
    if (end == nullptr) end = PutListingCallLine(room, runningNumber.value(), call);
    if (end != nullptr) {
      sink.EndCallLine(end);
    } else {
      sink.LineWith([number = runningNumber.value(), &call](std::string& out) {
        AppendListingCallLine(out, number, call);
      });
    }
    runningNumber.Advance();
    if constexpr (Sink::kMarkEvery != 0) {
      if (--untilMark == 0) {
        sink.Mark();
        untilMark = Sink::kMarkEvery;
      }
    }
  }
  sink.Line(kSingleRule);
  sink.LineWith([&record](std::string& out) { AppendListingTotalLine(out, record); });
  sink.Line(kDoubleRule);
  sink.Line({});
}

/// The summary's grand total line.
struct GrandTotal {
  // 64-bit sums: eight 32-bit counts or lengths cannot overflow them.
  std::int64_t calls = 0;
  double cost = 0;
  std::int64_t seconds = 0;
};

/// The totals of `records` (a range of DeviceRecord pointers in ascending
/// device number, null for a device without a record), added in that order.
template <typename Records>
GrandTotal AddedTotals(const Records& records) {
  GrandTotal total;
  for (const DeviceRecord* record : records) {
    if (record == nullptr) continue;
    total.calls += record->callCount;
    total.cost += record->totalCost;
    total.seconds += record->totalDuration;
  }
  return total;
}

/// The summary of `records` (as for AddedTotals): title, column header
/// between rules, one line per device, `total` and the closing line.
template <typename Sink, typename Records>
void ComposeSummary(Sink& sink, const Records& records, const GrandTotal& total) {
  sink.Line(kSummaryTitle);
  sink.Line(kDoubleRule);
  sink.ColumnHeader(kSummaryColumnHeader);
  sink.Line(kSingleRule);
  for (const DeviceRecord* record : records) {
    if (record == nullptr) continue;
    sink.LineWith([record](std::string& out) { AppendSummaryDeviceLine(out, *record); });
  }
  sink.Line(kSingleRule);
  sink.LineWith([&total](std::string& out) {
    AppendSummaryTotalLine(out, total.calls, total.cost, total.seconds);
  });
  sink.Line(kDoubleRule);
  sink.LineWith([](std::string& out) { AppendClosingLine(out); });
}

/// The whole statement: the section of each record of `records` (as for
/// AddedTotals) with the calls that callsOf(const DeviceRecord&) gives,
/// then the summary with `total`.
template <typename Sink, typename Records, typename CallsOf>
void ComposeStatement(Sink& sink, const Records& records, CallsOf&& callsOf,
                      const GrandTotal& total) {
  for (const DeviceRecord* record : records) {
    if (record == nullptr) continue;
    sink.SectionBegins(*record);
    ComposeSection(sink, *record, callsOf(*record));
    sink.SectionEnds();
  }
  sink.SummaryBegins();
  ComposeSummary(sink, records, total);
}

#endif  // KOSTBUCH_STATEMENT_COMPOSE_H_
