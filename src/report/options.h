#ifndef KOSTBUCH_REPORT_OPTIONS_H_
#define KOSTBUCH_REPORT_OPTIONS_H_

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "report/formats.h"
#include "report/selection.h"

/// The command line of kostbuch-report: GNU-style options read with CLI11,
/// checked and turned into the values the run needs. Help, version and
/// every message are German. Pure: nothing is printed here.

class PhoneBook;

enum class GroupBy { kNone, kDevice, kNumber, kMonth, kDay };
enum class Currency { kDM, kEUR };
/// --split: one report per device, per month, or per device and month.
enum class SplitBy { kNone, kDevice, kMonth, kDeviceMonth };
/// How the dates of the report were chosen, for the period its head names.
enum class PeriodKind { kNone, kMonth, kYear, kRange };

struct ReportOptions {
  std::vector<std::string> logs;  // in the order given; "-" is standard input
  bool logsNamed = false;         // false: none given, `logs` is {"-"}
  std::string outputPath;         // empty: standard output
  const ReportFormat* format = &kReportFormats.front();  // a row of the table
  GroupBy groupBy = GroupBy::kNone;
  GroupBy groupBy2 = GroupBy::kNone;  // the second key of "A,B", or kNone
  std::size_t top = 0;  // 0: every group
  Currency currency = Currency::kDM;
  std::int64_t unitPrice = -1;  // --unit-price in 1/10000 of the currency; -1: none
  std::int32_t markup = 0;      // --markup in 1/100 percent
  int mask = 0;                 // --mask: digits hidden at the end of each number; 0: none
  bool legacy = false;
  bool strict = false;
  Selection selection;
  PeriodKind period = PeriodKind::kNone;
  std::string title;     // --title; empty: the report's own
  std::string phoneBook;  // --phonebook; empty: none
  // The phone book read for the run when it names the parties (not with
  // --mask); null: none. Set by the run, never by the command line.
  const PhoneBook* names = nullptr;
  SplitBy split = SplitBy::kNone;  // with it, outputPath is the template of the files
  // One report of a split: its device (0: all) and that device's latest
  // name (code page 850), its month (yyyymm; 0: all).
  int splitDevice = 0;
  std::string splitName;
  int splitMonth = 0;
  int today = kNoDay;    // yyyymmdd: the day the report is made
};

struct ParsedCommandLine {
  enum class Action {
    kRun,    // options hold the run
    kPrint,  // help or version: print `text` to standard output, exit 0
    kUsage,  // usage error: `text` is the message
    kFail,   // a settings file could not be read: `text` says why
  };
  Action action = Action::kRun;
  ReportOptions options;
  std::string text;
};

/// A settings file read whole: its text, or that it does not exist, or why
/// it cannot be read (German).
struct SettingsRead {
  enum class Status { kRead, kMissing, kError };
  Status status = Status::kMissing;
  std::string text;
};

/// Where the defaults of the options come from: the file read when neither
/// --config nor --no-config is given (empty: none), and how a file is read.
struct SettingsSource {
  std::string defaultPath;
  std::function<SettingsRead(const std::string& path)> read;
};

/// Reads the words after the program name (UTF-8); `today` (yyyymmdd) is
/// the day "last" and "this" of --month and --year count from. Options the
/// words leave out take the values of the settings file, if any.
ParsedCommandLine ParseReportCommandLine(const std::vector<std::string>& words, int today = kNoDay,
                                         const SettingsSource& settings = {});

/// The version line that --version prints.
inline constexpr std::string_view kReportVersion = "kostbuch-report 0.01";

/// The names the options take: "device", "EUR", ...
std::string_view GroupByName(GroupBy groupBy);
std::string_view CurrencyName(Currency currency);
/// No CurrencyName is longer: rows hold it in room of fixed size.
inline constexpr std::size_t kLongestCurrencyName = 3;

#endif  // KOSTBUCH_REPORT_OPTIONS_H_
