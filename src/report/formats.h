#ifndef KOSTBUCH_REPORT_FORMATS_H_
#define KOSTBUCH_REPORT_FORMATS_H_

#include <memory>
#include <span>
#include <string_view>

/// The report's output formats, one row each: the word --format takes, its
/// entry in the help, and its writers. The options and the writer both read
/// this table; a new format is one more row in formats.cc.

struct GroupTable;
struct ReportOptions;
class ReportOutput;
class ReportWriter;

struct ReportFormat {
  std::string_view name;  // the word --format takes, in any letter case
  std::string_view help;  // its entry in --format's help
  /// The writer of the calls as they are read.
  std::unique_ptr<ReportWriter> (*makeWriter)(const ReportOptions& options, ReportOutput& out);
  /// The table of --group-by. Null: makeWriter's writer draws the groups
  /// itself.
  void (*writeGroups)(const GroupTable& table, const ReportOptions& options, ReportOutput& out);
  /// A binary file, written only to a file named by -o, never to standard
  /// output.
  bool needsFile;
};

/// Every format, in the order the help lists them; the first is the default.
extern const std::span<const ReportFormat> kReportFormats;

/// The format called `name` in any letter case; null for none.
const ReportFormat* FindReportFormat(std::string_view name);

#endif  // KOSTBUCH_REPORT_FORMATS_H_
