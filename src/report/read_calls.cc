#include "report/read_calls.h"

#include <algorithm>
#include <array>
#include <optional>
#include <span>
#include <utility>

#include "log/bytes.h"
#include "log/log_reader.h"
#include "log/parse.h"
#include "platform/cp850.h"
#include "platform/error_text.h"
#include "platform/exact_files.h"
#include "platform/file_identity.h"
#include "platform/standard_handles.h"
#include "report/dates.h"
#include "report/log_bytes.h"

namespace {

constexpr std::string_view kStandardInput = "-";
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

const std::string kLineTooLong =
    "Zeile l\xC3\xA4nger als " + std::to_string(kLongestReportLine) + " Bytes";

int OpenLog(const std::string& path, FileHandle& file) {
  return path == kStandardInput ? DuplicateStandardInput(file) : OpenExactForReading(path, file);
}

// A line without the code page 850 marker: one saved by a UTF-8 editor is
// read as the code page 850 line it was, and the scan stops at its marker
// as at the other one.
// The text and whether it holds the marker come back as one value: no
// flag of the reading loop needs a place in memory for this rare call.
struct MarkedText {
  std::string_view text;
  bool hasMarker = false;
};
[[gnu::noinline]] MarkedText LineTextOfUtf8(std::string_view text, bool utf8Log, std::string& scratch) {
  if (!HasUtf8CallEndMarker(text)) return {text, false};
  if (std::optional<std::string> bytes =
          Cp850FromUtf8(text, utf8Log ? Utf8To850::kRepairedLogLine : Utf8To850::kLogLine)) {
    scratch = std::move(*bytes);
    return {scratch, true};
  }
  return {text, false};
}

// A line's text as the grammar reads it, in code page 850, and whether it
// holds the call-end marker. The first line loses a UTF-8 byte-order mark,
// which makes the whole log UTF-8. Inlined: it runs for each line the scan
// hands out.
[[gnu::always_inline]] inline std::string_view LineText(const LogLine& line, bool& utf8Log,
                                                        std::string& scratch, bool& hasMarker,
                                                        bool& vouched) {
  std::string_view text = line.text;
  vouched = line.callEnd;
  if (line.number == 1 && text.starts_with(kByteOrderMark)) [[unlikely]] {
    text.remove_prefix(kByteOrderMark.size());
    utf8Log = true;
    vouched = false;  // its dots moved with it
  }
  hasMarker = vouched || HasCallEndMarker(text);
  if (!hasMarker) [[unlikely]] {
    const MarkedText converted = LineTextOfUtf8(text, utf8Log, scratch);
    hasMarker = converted.hasMarker;
    return converted.text;
  }
  return text;
}

static_assert(kFirstDevice == 21 && kLastDevice == 28, "the device field's short way takes \"21\" to \"28\"");

// JudgeLine, inlined into the reading loop.
// `vouched`: the scan found the text well formed with the marker at its end.
[[gnu::always_inline]] inline LineVerdict Judge(std::string_view text, bool hasMarker, bool vouched = false) {
  LineVerdict verdict;
  if (!vouched) [[unlikely]] {
    if (!IsWellFormed(text)) {
      verdict.fault = LineFault::kNoDate;
      return verdict;
    }
    if (!hasMarker) return verdict;
  }
  // "21" to "28", the usual field, in one test: its two bytes as one number
  // less those of "21" hold the second digit's distance from '1' alone, in
  // the second byte; any other field leaves other bits (a borrow included).
  if (text.size() >= 22) [[likely]] {
    const std::uint32_t field = std::uint32_t{Load2(text.data() + 20)} - WordOf("21");
    if ((field & ~std::uint32_t{0x0700}) == 0) [[likely]] {
      verdict.device = static_cast<std::uint8_t>(kFirstDevice + (field >> 8));
      verdict.isCall = true;
      return verdict;
    }
  }
  // Two digits, as the log writes the field; ParseDeviceField for the rest.
  if (text.size() >= 22 && static_cast<unsigned char>(text[20] - '0') < 10 &&
      static_cast<unsigned char>(text[21] - '0') < 10) [[likely]] {
    verdict.device = static_cast<std::uint8_t>((text[20] - '0') * 10 + (text[21] - '0'));
    verdict.isCall = IsTableDevice(verdict.device);
    if (!verdict.isCall) verdict.fault = LineFault::kDeviceOutOfRange;
    return verdict;
  }
  const DeviceFieldResult field = ParseDeviceField(text);
  verdict.device = field.device;
  if (field.errorPosition != 0)
    verdict.fault = LineFault::kDeviceNoNumber;
  else if (!IsTableDevice(field.device))
    verdict.fault = LineFault::kDeviceOutOfRange;
  else
    verdict.isCall = true;
  return verdict;
}

// A call's moment as one number that orders calls: yyyymmddhhmmss.
std::int64_t TimeOf(int day, const CallRecord& call) {
  std::int64_t clock = 0;
  for (const char c : TextView(call.time))
    if (c >= '0' && c <= '9') clock = clock * 10 + (c - '0');
  return std::int64_t{std::max(day, 0)} * 1000000 + clock % 1000000;
}

// The first and last call of a log read.
struct LogSpan {
  const std::string* path;
  std::int64_t first = -1;
  std::int64_t last = -1;
};

// The moment of a log's first call, or -1 when it has none or cannot be
// read (its reading reports why).
std::int64_t FirstCallOf(const std::string& path) {
  FileHandle file;
  if (OpenLog(path, file) != 0) return -1;
  LogReader reader(kWholeLines, LineEnds::kKostbuch);
  LogBytes bytes(file);
  reader.Attach(file, bytes);
  LogLine line;
  bool utf8Log = false;
  std::string scratch;
  CallRecord record;
  for (;;) {
    reader.SkipPlainLines();
    if (reader.Next(line) != ReadStatus::kLine) return -1;
    bool hasMarker = false, vouched = false;
    const std::string_view text = LineText(line, utf8Log, scratch, hasMarker, vouched);
    if (!hasMarker) continue;
    const LineVerdict verdict = JudgeLine(text, true);
    if (!verdict.isCall) continue;
    // One line per log: the field steps give its fields, and the reading
    // loop stays the one caller of the short way, which is inlined there.
    record = CallRecord{};
    ParseCallFieldsStepwise(text, verdict.device, record);
    return TimeOf(DayOfCall(TextView(record.date)), record);
  }
}

// The logs to read: each file once (a second naming, by any path, is
// passed over with a warning), the files oldest first by their first call.
// Standard input, and a log without a call, keep the places they were
// named at.
std::vector<const std::string*> InTimeOrder(const std::vector<std::string>& logs,
                                            const std::function<void(const BadLine&)>& warn) {
  std::vector<const std::string*> once;
  for (const std::string& path : logs) {
    const auto same = std::find_if(once.begin(), once.end(), [&](const std::string* earlier) {
      return path != kStandardInput && *earlier != kStandardInput &&
             (path == *earlier || SameExactFile(path, *earlier));
    });
    if (same == once.end()) {
      once.push_back(&path);
    } else {
      warn(BadLine{path, 0, "dieselbe Datei wie " + **same + ", wird nur einmal gelesen"});
    }
  }
  if (once.size() < 2) return once;
  std::vector<std::pair<std::int64_t, const std::string*>> timed;
  std::vector<std::size_t> places;
  for (std::size_t i = 0; i < once.size(); ++i) {
    if (*once[i] == kStandardInput) continue;
    const std::int64_t first = FirstCallOf(*once[i]);
    if (first < 0) continue;
    timed.emplace_back(first, once[i]);
    places.push_back(i);
  }
  std::stable_sort(timed.begin(), timed.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  for (std::size_t k = 0; k < places.size(); ++k) once[places[k]] = timed[k].second;
  return once;
}

std::string DisplayName(const std::string& path) {
  return path == kStandardInput ? std::string("Standardeingabe") : path;
}

std::string FileError(const std::string& path, std::string_view what, int code) {
  return DisplayName(path) + ": " + std::string(what) + ": " + SystemErrorText(code);
}

}  // namespace

LineVerdict JudgeLine(std::string_view text, bool hasMarker) { return Judge(text, hasMarker); }

std::string FaultText(const LineVerdict& verdict) {
  switch (verdict.fault) {
    case LineFault::kNone:
      break;
    case LineFault::kNoDate:
      return "fehlerhafte Zeile: kein Datum tt.mm.jj am Anfang";
    case LineFault::kDeviceNoNumber:
      return "Gerätenummer ist keine Zahl";
    case LineFault::kDeviceOutOfRange:
      return "Gerät " + std::to_string(verdict.device) + " liegt nicht zwischen " +
             std::to_string(kFirstDevice) + " und " + std::to_string(kLastDevice);
  }
  return {};
}

ReadingResult ReadCalls(const std::vector<std::string>& logs, const Selection& selection,
                        const Pricing& pricing, bool strict, CallSink& sink,
                        const std::function<void(const BadLine&)>& warn) {
  ReadingResult result;
  // The run of calls held, handed on by handOn: no sink call per call.
  // `next` is the place of the next call, whose record the parse fills;
  // the calls from `first` up to it are not handed on yet. A hand-on leaves
  // the places as they are: a call that goes on behind a warning keeps its
  // place, the first of the next hand-on.
  std::array<ReportCall, kCallRun> run;
  ReportCall* first = run.data();
  ReportCall* next = first;
  auto handOn = [&first, &next, &sink] {
    if (next != first) sink.Calls(std::span<const ReportCall>(first, next));
    first = next;
  };
  // Whatever goes to the warnings or to the sink besides a run follows the
  // calls in front of it.
  auto warnAfterRun = [&handOn, &warn](const BadLine& bad) {
    handOn();
    warn(bad);
  };
  std::string utf8Line;
  CallDays days;
  CallAmounts amounts(pricing);
  // Calls of a table device, which the judge lets through, need no choice.
  const bool everyCall = selection.TakesEveryCall();
  std::vector<LogSpan> spans;
  // Only another log can overlap a log's calls: one log needs no span.
  const bool spansCount = logs.size() > 1;
  for (const std::string* const log : InTimeOrder(logs, warn)) {
    const std::string& path = *log;
    LogSpan span{&path};
    FileHandle file;
    if (const int error = OpenLog(path, file); error != 0) {
      result.outcome = ReadOutcome::kFileError;
      result.error = FileError(path, "kann nicht geöffnet werden", error);
      return result;
    }
    // The reader cuts a line one byte behind the longest the report
    // reads: a piece that long is a line too long, whose rest follows in
    // pieces of the same room.
    LogReader reader(kLongestReportLine + 1, LineEnds::kEditor);
    LogBytes bytes(file);
    reader.Attach(file, bytes);
    LogLine line;
    std::int64_t morePieces = 0;  // pieces of long lines behind their first
    std::int64_t callLines = 0;
    bool utf8Log = false;  // the log begins with UTF-8's byte-order mark
    for (ReportCall& call : run) call.log = path;
    for (;;) {
      // Well-formed lines without the marker would pass the judge unseen:
      // they are only counted. A line the passing has cut is at hand at once,
      // and is never too long: the passing cuts none longer than the reader.
      if (!reader.NextCut(line)) [[unlikely]] {
        reader.SkipPlainLines();
        ReadStatus status = reader.Next(line);
        if (status == ReadStatus::kEnd) break;
        if (status == ReadStatus::kLine && line.text.size() > kLongestReportLine) {
          warnAfterRun(BadLine{path, line.number - morePieces, kLineTooLong});
          if (strict) {
            result.outcome = ReadOutcome::kStrictStop;
            return result;
          }
          do {
            status = reader.Next(line);
            if (status == ReadStatus::kLine) ++morePieces;
          } while (status == ReadStatus::kLine && line.text.size() > kLongestReportLine);
          if (status == ReadStatus::kEnd) break;
          if (status == ReadStatus::kLine) continue;
        }
        if (status != ReadStatus::kLine) {
          handOn();
          result.outcome = ReadOutcome::kFileError;
          result.error = bytes.damage().empty() ? FileError(path, "Lesefehler", reader.error())
                                                : DisplayName(path) + ": " + bytes.damage();
          return result;
        }
      }
      line.number -= morePieces;
      bool hasMarker = false, vouched = false;
      const std::string_view text = LineText(line, utf8Log, utf8Line, hasMarker, vouched);
      if (text.empty()) continue;
      callLines += hasMarker;
      const LineVerdict verdict = Judge(text, hasMarker, vouched);
      if (verdict.fault != LineFault::kNone) [[unlikely]] {
        warnAfterRun(BadLine{path, line.number, FaultText(verdict)});
        if (strict) {
          result.outcome = ReadOutcome::kStrictStop;
          return result;
        }
        continue;
      }
      if (!verdict.isCall) continue;
      // Parsed into the run's next place, which a call not taken leaves free.
      ReportCall& call = *next;
      CallRecord& record = call.record;
      ParseCallFields(text, verdict.device, record);
      int day = days.DayOf(record);
      const bool realClock = IsRealClock(record.time.bytes, record.time.size);
      // A call at a moment that does not exist belongs to no day: kept
      // only where no date option asks for one.
      if (day == kNoDay || !realClock) [[unlikely]] {
        warnAfterRun(BadLine{path, line.number, day == kNoDay ? "kein gültiges Datum" : "keine gültige Uhrzeit"});
        if (strict) {
          result.outcome = ReadOutcome::kStrictStop;
          return result;
        }
        day = kNoDay;
      }
      if (spansCount) {
        const std::int64_t when =
            realClock ? std::int64_t{std::max(day, 0)} * 1000000 +
                            RealClock(record.time.bytes, record.time.size)
                      : TimeOf(day, record);
        if (span.first < 0) span.first = when;
        span.last = std::max(span.last, when);
      }
      call.day = day;
      call.line = line.number;
      switch (everyCall ? Choice::kIn : Choose(selection, record, day)) {
        case Choice::kOut:
          handOn();
          sink.Unselected(record);
          break;
        case Choice::kSkippedZero:
          handOn();
          call.cents = 0;
          sink.SkippedZeroCall(call);
          break;
        case Choice::kIn: {
          if (!amounts.Of(record.cost, record.units, call.cents)) [[unlikely]] {
            warnAfterRun(BadLine{path, line.number, "Betrag ist keine Zahl oder zu groß"});
            if (strict) {
              result.outcome = ReadOutcome::kStrictStop;
              return result;
            }
            break;
          }
          if (++next == run.data() + run.size()) {
            handOn();
            first = next = run.data();
          }
          break;
        }
      }
    }
    handOn();
    first = next = run.data();
    if (span.first >= 0) {
      for (const LogSpan& earlier : spans)
        if (span.first < earlier.last && earlier.first < span.last)
          warn(BadLine{path, 0, "überschneidet sich zeitlich mit " + *earlier.path});
      spans.push_back(span);
    }
    if (callLines == 0) {
      warn(BadLine{path, 0, std::string(kNoCallLine)});
      if (strict) {
        result.outcome = ReadOutcome::kStrictStop;
        return result;
      }
    }
  }
  return result;
}
