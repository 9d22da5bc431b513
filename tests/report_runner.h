#ifndef KOSTBUCH_TESTS_REPORT_RUNNER_H_
#define KOSTBUCH_TESTS_REPORT_RUNNER_H_

#include <optional>
#include <string>
#include <vector>

/// Runs the built kostbuch-report as a script would, for end-to-end tests:
/// standard input from a file, standard output and error each into a file
/// of its own, so both are kept byte for byte.

struct ReportRun {
  int exitCode = -1;
  std::string out;  // standard output
  std::string err;  // standard error
};

/// Every run made here has SOURCE_DATE_EPOCH set to this, 05.01.1996
/// 00:00 UTC, so the day a report names as made on is fixed.
inline constexpr const char* kReportTestEpoch = "820800000";

/// An environment variable for one run: its value, or none to remove it.
struct EnvironmentSetting {
  std::string name;
  std::optional<std::string> value;
};

/// Runs kostbuch-report with `args` in `workDir`, `input` on standard input.
/// XDG_CONFIG_HOME and APPDATA name an empty folder unless `environment`
/// sets them, so that the settings of whoever runs the tests never count.
ReportRun RunReportProgram(const std::vector<std::string>& args, const std::string& workDir,
                           const std::string& input = {},
                           const std::vector<EnvironmentSetting>& environment = {});

/// The same with standard input read from the file at `inputPath`.
ReportRun RunReportProgramReading(const std::vector<std::string>& args, const std::string& workDir,
                                  const std::string& inputPath,
                                  const std::vector<EnvironmentSetting>& environment = {});

/// Path of the built kostbuch-report.
std::string ReportPath();

#endif  // KOSTBUCH_TESTS_REPORT_RUNNER_H_
