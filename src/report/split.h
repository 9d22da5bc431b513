#ifndef KOSTBUCH_REPORT_SPLIT_H_
#define KOSTBUCH_REPORT_SPLIT_H_

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "log/records.h"
#include "report/options.h"
#include "report/output.h"
#include "report/read_calls.h"
#include "report/writer.h"

/// --split: the calls of one reading shared out to one complete report per
/// device, month or both, each for the file its template names. Nothing is
/// written while the logs are read: the files are known, and checked, only
/// once every call has been seen.

inline constexpr std::string_view kDevicePlaceholder = "{device}";
inline constexpr std::string_view kNamePlaceholder = "{name}";
inline constexpr std::string_view kMonthPlaceholder = "{month}";

/// The words --split takes, in any letter case; nothing for another word.
std::optional<SplitBy> SplitByName(std::string_view word);

/// Why `pattern` cannot name the files of `split` (German), or empty: each
/// report needs a placeholder of its own, and none that its split leaves
/// without a value.
std::string CheckSplitTemplate(SplitBy split, std::string_view pattern);

/// A device's name (code page 850) fit for a file name, in UTF-8: letters,
/// digits, '-' and '_' stay, every other character becomes '_'.
std::string FileNameSafe(std::string_view name850);

/// `pattern` with {device} (0: none), {name} (code page 850) and {month}
/// (yyyymm as YYYY-MM; 0: none; kNoDay: calls without a date) filled in.
std::string FillTemplate(std::string_view pattern, int device, std::string_view name850, int month);

/// The month that stands for calls without a date, in {month}.
inline constexpr std::string_view kNoMonthText = "ohne-Datum";

class SplitReports : public CallSink {
 public:
  explicit SplitReports(const ReportOptions& options);
  ~SplitReports() override;

  void Call(const ReportCall& call) override;
  void SkippedZero(std::uint8_t device) override;
  void SkippedZeroCall(const ReportCall& call) override;
  void Unselected(const CallRecord& record) override;

  /// Once the logs are read: adds the bills of devices that --device named
  /// and that had no call (a zero bill is a bill), names each report and
  /// gives its file. A usage message (German) when two reports would land
  /// in one file, else empty.
  std::string Plan();

  struct File {
    std::string path;
    std::string what;  // "Gerät 21", "1995-03", "Gerät 21, 1995-03"
  };
  /// The files Plan found, in the order Write writes them.
  std::vector<File> Files() const;

  /// Writes report `index` of Files() to its file, complete or not at all:
  /// 0, or the system's code of the failure, with `opening` telling
  /// whether the file could not even be begun; or -1 with `failure`, the
  /// reason a format gave for a report it could not make.
  int Write(std::size_t index, bool& opening, std::string& failure);

 private:
  struct Report;
  using Key = std::pair<int, int>;  // device (0: all), month yyyymm (0: all; kNoDay: no date)

  Key KeyOf(std::uint8_t device, int day) const;
  Report& ReportOf(Key key);

  const ReportOptions& options_;
  bool byDevice_;
  bool byMonth_;
  std::map<Key, std::unique_ptr<Report>> reports_;
  Report* last_ = nullptr;  // the report of the latest call
  Key lastKey_{-1, -1};
  std::array<FixedText<30>, kDeviceSlots> anyName_{};  // each device's latest name in the logs
};

#endif  // KOSTBUCH_REPORT_SPLIT_H_
