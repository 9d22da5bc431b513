#include "report/run.h"

#include <string_view>

#include "platform/command_line.h"
#include "platform/error_text.h"
#include "platform/file_identity.h"
#include "platform/standard_handles.h"
#include "report/exit_codes.h"
#include "report/options.h"
#include "report/output.h"
#include "report/read_calls.h"
#include "report/writer.h"

namespace {

constexpr std::string_view kProgram = "kostbuch-report: ";

void Tell(std::string_view text) {
  std::string line(kProgram);
  line += text;
  line += '\n';
  WriteToFile(StandardErrorHandle(), line.data(), line.size());
}

void Print(std::string_view text) { WriteToFile(StandardOutputHandle(), text.data(), text.size()); }

void Warn(const BadLine& bad) {
  Tell(std::string(bad.log) + ":" + std::to_string(bad.line) + ": " + bad.reason);
}

}  // namespace

int RunReport(int argc, char** argv) { return RunReportWith(Utf8Arguments(argc, argv)); }

int RunReportWith(const std::vector<std::string>& words) {
  const ParsedCommandLine parsed = ParseReportCommandLine(words);
  switch (parsed.action) {
    case ParsedCommandLine::Action::kPrint:
      Print(parsed.text);
      return kReportDone;
    case ParsedCommandLine::Action::kUsage:
      Tell(parsed.text);
      Tell("\"kostbuch-report --help\" zeigt alle Optionen.");
      return kReportUsage;
    case ParsedCommandLine::Action::kRun:
      break;
  }
  const ReportOptions& options = parsed.options;

  // The report would be renamed over a log it reads: refused before any
  // file is touched.
  for (const std::string& log : options.logs) {
    if (!options.outputPath.empty() && log != "-" && SameExactFile(log, options.outputPath)) {
      Tell(options.outputPath + ": ist eine der Logdateien und wird nicht ersetzt");
      return kReportFileError;
    }
  }

  ReportOutput out;
  if (options.outputPath.empty()) {
    out.UseStandardOutput();
  } else if (const int error = out.OpenFile(options.outputPath); error != 0) {
    Tell(options.outputPath + ": kann nicht geschrieben werden: " + SystemErrorText(error));
    return kReportFileError;
  }

  const std::unique_ptr<ReportWriter> writer = MakeReportWriter(options, out);
  const Pricing pricing{options.currency, options.unitPrice, options.markup};
  const ReadingResult read =
      ReadCalls(options.logs, options.selection, pricing, options.strict, *writer, Warn);
  if (read.outcome == ReadOutcome::kFileError) {
    out.Abandon();
    Tell(read.error);
    return kReportFileError;
  }
  if (read.outcome == ReadOutcome::kStrictStop) {
    out.Abandon();
    return kReportBadLine;
  }
  writer->Finish();
  if (const int error = out.Finish(); error != 0) {
    const std::string target = options.outputPath.empty() ? "Standardausgabe" : options.outputPath;
    Tell(target + ": Schreibfehler: " + SystemErrorText(error));
    return kReportFileError;
  }
  return kReportDone;
}
