#ifndef KOSTBUCH_REPORT_READ_CALLS_H_
#define KOSTBUCH_REPORT_READ_CALLS_H_

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "log/bytes.h"
#include "log/records.h"
#include "report/dates.h"
#include "report/selection.h"
#include "report/totals.h"

/// The reading run of the report: each log in turn, line by line, by the
/// log's grammar, lines numbered as an editor numbers them. The selected
/// calls go to the sink in their order, in runs of at most kCallRun (Calls);
/// a run is handed on before anything else goes to the sink or to the
/// warnings, and at the end of each log. Nothing is kept behind a run.

/// The most calls the reading holds before it hands them on.
inline constexpr std::size_t kCallRun = 64;

/// The longest line the report reads: a longer one is passed over with a
/// warning, in memory that does not grow with it.
inline constexpr std::size_t kLongestReportLine = 65536;

/// One selected call and where it stands. The reading hands on calls of
/// its own storage, valid only during the sink's Call or Calls; a sink that
/// keeps a call copies what it needs. `log` refers to the path held in the
/// logs given to ReadCalls, valid and unchanged through the whole reading:
/// the same place and size are the same log.
struct ReportCall {
  CallRecord record;  // texts in code page 850
  // DayOfCall of its date; kNoDay as well when its time is no real time
  // (RealClock): a day vouches for a date of six digits and a time hh:mm:ss.
  int day = kNoDay;
  std::int64_t cents = 0;  // its amount (CallAmount), in the report's currency
  std::string_view log;    // the log's path as given
  std::int64_t line = 0;   // counted from 1 in its log
  // The name the phone book gives the number (NUL-ended UTF-8, safe to
  // show, in the book's storage), or null.
  const char* party = nullptr;
};

class CallSink {
 public:
  virtual ~CallSink() = default;
  /// `call` and its record are valid only during this call (its log longer).
  virtual void Call(const ReportCall& call) = 0;
  /// The same for a run of calls in their order, each valid only during
  /// this call: the reading hands the calls it selects in runs, so that a
  /// writer loops over them without a call of its own per call.
  virtual void Calls(std::span<const ReportCall> calls) {
    for (const ReportCall& call : calls) Call(call);
  }
  /// A call that --skip-zero left out: its device still counts as seen.
  virtual void SkippedZero(std::uint8_t device) = 0;
  /// The same with the whole call, for a sink that needs more than its device.
  virtual void SkippedZeroCall(const ReportCall& call) { SkippedZero(call.record.device); }
  /// A call of the logs that the selection does not take.
  virtual void Unselected(const CallRecord& /*record*/) {}
};

/// A line passed over: where it stands and why (German). Line 0: the log
/// as a whole (one without any call line).
struct BadLine {
  std::string_view log;
  std::int64_t line;
  std::string reason;
};

/// The reason given for a log without any call line.
inline constexpr std::string_view kNoCallLine = "keine Anrufzeile gefunden";

enum class ReadOutcome {
  kDone,
  kStrictStop,  // `strict` and a bad line: reading stopped there
  kFileError,   // a log could not be opened or read: `error` says which
};

struct ReadingResult {
  ReadOutcome outcome = ReadOutcome::kDone;
  std::string error;  // "PATH: reason" for kFileError
};

/// Reads `logs` ("-": standard input) in order; each call selected gets
/// its amount by `pricing`. Each bad line goes to `warn` (and with `strict`
/// ends the reading), a line longer than kLongestReportLine and a call
/// whose amount is no number or too large among them, and so does each
/// log without a line that holds the call-end marker; empty lines are
/// passed over without a word.
ReadingResult ReadCalls(const std::vector<std::string>& logs, const Selection& selection,
                        const Pricing& pricing, bool strict, CallSink& sink,
                        const std::function<void(const BadLine&)>& warn);

/// DayOfCall(TextView(record.date)) for each call read. Calls of a day
/// stand together, so the day is worked out again only when the date
/// changes.
class CallDays {
 public:
  int DayOf(const CallRecord& record) {
    // The date's size and its six bytes as one word, the byte behind them
    // left out: one load in place of a call to memcmp. No date has the
    // size 0xFF the first word holds.
    static_assert(sizeof record.date == 7 && offsetof(CallRecord, date) + 8 <= sizeof(CallRecord));
    const std::uint64_t word = Load8(reinterpret_cast<const char*>(&record.date)) & 0x00FFFFFFFFFFFFFFu;
    if (word != word_) {
      word_ = word;
      day_ = DayOfCall(TextView(record.date));
    }
    return day_;
  }

 private:
  std::uint64_t word_ = ~std::uint64_t{0};
  int day_ = kNoDay;
};

/// Why a line is no call of the report, or kNone when it is one (or no
/// call line at all, which `isCall` tells). Pure: one line at a time.
enum class LineFault { kNone, kNoDate, kDeviceNoNumber, kDeviceOutOfRange };
struct LineVerdict {
  bool isCall = false;
  LineFault fault = LineFault::kNone;
  std::uint8_t device = 0;  // of a call, or the device out of range
};
LineVerdict JudgeLine(std::string_view text, bool hasMarker);

/// The reason a bad line is passed over (German), empty for kNone.
std::string FaultText(const LineVerdict& verdict);

#endif  // KOSTBUCH_REPORT_READ_CALLS_H_
