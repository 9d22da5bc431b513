/*
 * Divides one stream of calls into reports by device, by month or by both, each bound for a path
 * filled in from a template. Call and SkippedZeroCall find or create the Report of a call's key,
 * which has its own options, writer and held output. After the reading, Plan has to come before
 * Files and Write: it adds reports for chosen groups without calls, sets names and paths, and
 * refuses two reports with one path. Files and Write walk reports_ in the same order, so a
 * position in the list is the index to write.
 */
#include "report/split.h"

#include <algorithm>
#include <set>

#include "platform/cp850.h"
#include "report/dates.h"
#include "report/value_names.h"

namespace {

struct SplitName {
  std::string_view name;
  SplitBy value;
};

// Both orders of the pair give one value, so the order typed makes no difference.
constexpr SplitName kSplitNames[] = {
    {"device", SplitBy::kDevice},
    {"month", SplitBy::kMonth},
    {"device,month", SplitBy::kDeviceMonth},
    {"month,device", SplitBy::kDeviceMonth},
};

bool SplitsByDevice(SplitBy split) { return split == SplitBy::kDevice || split == SplitBy::kDeviceMonth; }
bool SplitsByMonth(SplitBy split) { return split == SplitBy::kMonth || split == SplitBy::kDeviceMonth; }

// The letters of code page 850 beyond ASCII: accented Latin letters, ß,
// æ, ø, ð, þ and their capitals.
bool IsCp850Letter(unsigned char c) {
  // The byte has to arrive unsigned: as a plain char, a value from 0x80 up may be negative and
  // would match nothing here.
  if (c >= 0x80 && c <= 0x9B) return true;
  switch (c) {
    case 0x9D: case 0xA0: case 0xA1: case 0xA2: case 0xA3: case 0xA4: case 0xA5:
    case 0xB5: case 0xB6: case 0xB7: case 0xC6: case 0xC7: case 0xD0: case 0xD1:
    case 0xD2: case 0xD3: case 0xD4: case 0xD5: case 0xD6: case 0xD7: case 0xD8:
    case 0xDE: case 0xE0: case 0xE1: case 0xE2: case 0xE3: case 0xE4: case 0xE5:
    case 0xE7: case 0xE8: case 0xE9: case 0xEA: case 0xEB: case 0xEC: case 0xED:
      return true;
    default:
      return false;
  }
}

void ReplaceAll(std::string& text, std::string_view what, std::string_view with) {
  // The search resumes behind the inserted text, so a replacement containing `what` is not
  // replaced again. `what` must not be empty, since that would match without end.
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
    text.replace(at, what.size(), with);
}

std::string MonthText(int month) {
  // A month is yyyymm; 199503 becomes 19950301, the first day of that month.
  return month == kNoDay ? std::string(kNoMonthText) : IsoMonth(month * 100 + 1);
}

}  // namespace

std::optional<SplitBy> SplitByName(std::string_view word) {
  const SplitName* row = FindByName(std::span<const SplitName>(kSplitNames), word);
  if (row == nullptr) return std::nullopt;
  return row->value;
}

// Returns a message, or empty text if the pattern fits. Without the placeholder of a split part,
// several reports would share a path; a placeholder without its split would stay in the path
// unfilled. Two devices with the same name can still meet under {name}, which Plan finds.
std::string CheckSplitTemplate(SplitBy split, std::string_view pattern) {
  const bool device = pattern.find(kDevicePlaceholder) != std::string_view::npos;
  const bool name = pattern.find(kNamePlaceholder) != std::string_view::npos;
  const bool month = pattern.find(kMonthPlaceholder) != std::string_view::npos;
  if (SplitsByDevice(split) && !device && !name)
    return "--split device: -o braucht {device} oder {name} im Dateinamen";
  if (SplitsByMonth(split) && !month) return "--split month: -o braucht {month} im Dateinamen";
  if (!SplitsByDevice(split) && (device || name))
    return "-o: {device} und {name} gibt es nur mit --split device";
  if (!SplitsByMonth(split) && month) return "-o: {month} gibt es nur mit --split month";
  return {};
}

// Every other byte becomes one underscore, so a slash or dot in a device name adds no directory or
// extension: "Flur 1/2" gives "Flur_1_2". Different names can therefore end up equal.
std::string FileNameSafe(std::string_view name850) {
  std::string safe;
  for (const char c : name850) {
    const auto b = static_cast<unsigned char>(c);
    const bool ascii = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                       c == '-' || c == '_';
    if (ascii || IsCp850Letter(b)) {
      AppendUtf8From850(safe, std::string_view(&c, 1));
    } else {
      safe += '_';
    }
  }
  return safe;
}

std::string FillTemplate(std::string_view pattern, int device, std::string_view name850, int month) {
  std::string path(pattern);
  // Zero marks a part that is not split by. A device name cannot bring in a placeholder of its
  // own, as FileNameSafe turns braces into underscores.
  if (device != 0) {
    ReplaceAll(path, kDevicePlaceholder, std::to_string(device));
    ReplaceAll(path, kNamePlaceholder, FileNameSafe(name850));
  }
  if (month != 0) ReplaceAll(path, kMonthPlaceholder, MonthText(month));
  return path;
}

// The writer is made from `options` and `out` and declared after them, so it is destroyed first.
struct SplitReports::Report {
  ReportOptions options;
  ReportOutput out;
  std::unique_ptr<ReportWriter> writer;
  FixedText<30> name;  // of its latest call
  bool named = false;
  std::string path;
  std::string what;
};

SplitReports::SplitReports(const ReportOptions& options)
    : options_(options), byDevice_(SplitsByDevice(options.split)), byMonth_(SplitsByMonth(options.split)) {}

// Defined here because destroying the owned reports needs the complete Report type.
SplitReports::~SplitReports() = default;

SplitReports::Key SplitReports::KeyOf(std::uint8_t device, int day) const {
  // Device 3 on 19950302 gives {3, 0} by device, {0, 199503} by month and {3, 199503} by both.
  // kNoDay is passed on undivided, so calls without a valid day form their own group.
  return {byDevice_ ? device : 0, byMonth_ ? (day == kNoDay ? kNoDay : day / 100) : 0};
}

SplitReports::Report& SplitReports::ReportOf(Key key) {
  // Calls of one device and month come in runs.
  if (last_ != nullptr && key == lastKey_) return *last_;
  std::unique_ptr<Report>& slot = reports_[key];
  if (!slot) {
    slot = std::make_unique<Report>();
    ReportOptions& options = slot->options;
    options = options_;
    const auto [device, month] = key;
    if (device != 0) {
      options.selection.devices.reset();
      options.selection.devices.set(static_cast<std::size_t>(device - kFirstDevice));
      options.splitDevice = device;
    }
    // Calls without a valid day have no month to narrow to, so their report keeps the dates
    // chosen.
    if (month != 0 && month != kNoDay) {
      // The month as far as the dates chosen reach into it.
      const DayRange whole = *ParseMonthOption(MonthText(month));
      Selection& s = options.selection;
      // With 19950310 to 19950420 chosen, March becomes 19950310 to 19950331 and is a range; a
      // month lying wholly inside the choice stays a month.
      s.firstDay = std::max(s.firstDay, whole.first);
      s.lastDay = std::min(s.lastDay, whole.last);
      s.datesLimited = true;
      options.period = s.firstDay == whole.first && s.lastDay == whole.last ? PeriodKind::kMonth
                                                                              : PeriodKind::kRange;
      options.splitMonth = month;
    }
    // Held back because the path is not known before Plan, and no file is to be opened until all
    // logs are read.
    slot->out.Hold();
    slot->writer = MakeReportWriter(options, slot->out);
  }
  last_ = slot.get();
  lastKey_ = key;
  return *slot;
}

void SplitReports::Call(const ReportCall& call) {
  Report& report = ReportOf(KeyOf(call.record.device, call.day));
  report.name = call.record.deviceName;
  report.named = true;
  // The index needs a device of the table; Choose returns kIn or kSkippedZero only for those.
  anyName_[call.record.device - kFirstDevice] = call.record.deviceName;
  report.writer->Call(call);
}

void SplitReports::SkippedZero(std::uint8_t) {
  // Every skipped call comes with its day, to SkippedZeroCall.
}

void SplitReports::SkippedZeroCall(const ReportCall& call) {
  // This may create the report, so a group whose calls were all skipped still gets its file.
  Report& report = ReportOf(KeyOf(call.record.device, call.day));
  report.name = call.record.deviceName;
  report.named = true;
  anyName_[call.record.device - kFirstDevice] = call.record.deviceName;
  report.writer->SkippedZero(call.record.device);
}

void SplitReports::Unselected(const CallRecord& record) {
  // Unselected calls may have a device outside the table, hence the test. The name serves a chosen
  // device whose own report saw no call.
  if (IsTableDevice(record.device)) anyName_[record.device - kFirstDevice] = record.deviceName;
}

std::string SplitReports::Plan() {
  const Selection& s = options_.selection;
  // The months every named device is billed for: those of any call, and
  // the month that --month chose.
  std::set<int> months;
  // Collected before ReportOf adds to reports_ below. Without a split by month the second part is
  // 0.
  for (const auto& [key, report] : reports_) months.insert(key.second);
  if (byMonth_ && options_.period == PeriodKind::kMonth) months.insert(s.firstDay / 100);
  // With no call at all, the single month 0 keeps the loops below running, so each chosen device,
  // or the only group, still gets a report.
  if (months.empty() && !byMonth_) months.insert(0);
  // Devices without calls get a report only if the selection singles devices out.
  if (byDevice_ && !s.devices.all()) {
    for (int device = kFirstDevice; device <= kLastDevice; ++device)
      if (s.TakesDevice(device))
        for (const int month : months) ReportOf({device, month});
  } else if (!byDevice_) {
    for (const int month : months) ReportOf({0, month});
  }

  std::map<std::string, const Report*> byPath;
  for (auto& [key, report] : reports_) {
    const auto [device, month] = key;
    std::string_view name;
    if (device != 0) {
      const FixedText<30>& latest = report->named ? report->name : anyName_[device - kFirstDevice];
      name = TextView(latest);
      report->options.splitName = std::string(name);
      report->what = "Ger\xC3\xA4t " + std::to_string(device);
    }
    if (month != 0) report->what += (report->what.empty() ? "" : ", ") + MonthText(month);
    report->path = FillTemplate(options_.outputPath, device, name, month);
    // On a clash emplace keeps the earlier report, so the message can name both.
    const auto [at, added] = byPath.emplace(report->path, report.get());
    if (!added)
      return "--split: " + at->second->what + " und " + report->what + " kämen in dieselbe Datei " +
             ValidUtf8(report->path);
  }
  return {};
}

std::vector<SplitReports::File> SplitReports::Files() const {
  std::vector<File> files;
  for (const auto& [key, report] : reports_) files.push_back({report->path, report->what});
  return files;
}

// Returns 0, the error of the output, or -1 with `failure` set when the writing itself gave up.
// `opening` stays true only if OpenFile failed, which lets RunSplit choose its message. `index`
// must lie within the list from Files, and a report can be written only once, as its writer is
// released at the end.
int SplitReports::Write(std::size_t index, bool& opening, std::string& failure) {
  auto it = reports_.begin();
  std::advance(it, static_cast<std::ptrdiff_t>(index));
  Report& report = *it->second;
  opening = true;
  if (const int error = report.out.OpenFile(report.path); error != 0) return error;
  opening = false;
  report.writer->Finish();
  if (!report.out.failure().empty()) {
    failure = report.out.failure();
    report.out.Abandon();
    return -1;
  }
  const int error = report.out.Finish();
  // What was written is on disk: the report's memory goes back.
  report.writer.reset();
  return error;
}
