#ifndef KOSTBUCH_REPORT_OPTIONS_H_
#define KOSTBUCH_REPORT_OPTIONS_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "report/selection.h"

/// The command line of kostbuch-report: GNU-style options read with CLI11,
/// checked and turned into the values the run needs. Help, version and
/// every message are German. Pure: nothing is printed here.

enum class ReportFormat { kText, kCsv, kJson, kJsonl, kHtml };
enum class GroupBy { kNone, kDevice, kNumber, kMonth, kDay };
enum class Currency { kDM, kEUR };

struct ReportOptions {
  std::vector<std::string> logs;  // in the order given; "-" is standard input
  bool logsNamed = false;         // false: none given, `logs` is {"-"}
  std::string outputPath;         // empty: standard output
  ReportFormat format = ReportFormat::kText;
  GroupBy groupBy = GroupBy::kNone;
  std::size_t top = 0;  // 0: every group
  Currency currency = Currency::kDM;
  bool legacy = false;
  bool strict = false;
  Selection selection;
};

struct ParsedCommandLine {
  enum class Action {
    kRun,    // options hold the run
    kPrint,  // help or version: print `text` to standard output, exit 0
    kUsage,  // usage error: `text` is the message
  };
  Action action = Action::kRun;
  ReportOptions options;
  std::string text;
};

/// Reads the words after the program name (UTF-8).
ParsedCommandLine ParseReportCommandLine(const std::vector<std::string>& words);

/// The version line that --version prints.
inline constexpr std::string_view kReportVersion = "kostbuch-report 0.01";

/// The names the options take: "text", "device", "EUR", ...
std::string_view FormatName(ReportFormat format);
std::string_view GroupByName(GroupBy groupBy);
std::string_view CurrencyName(Currency currency);

#endif  // KOSTBUCH_REPORT_OPTIONS_H_
