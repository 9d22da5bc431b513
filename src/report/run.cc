#include "report/run.h"

#include <string_view>

#include "platform/command_line.h"
#include "platform/error_text.h"
#include "platform/exact_files.h"
#include "platform/file_identity.h"
#include "platform/settings_path.h"
#include "platform/standard_handles.h"
#include "platform/standard_streams.h"
#include "report/exit_codes.h"
#include "report/mask.h"
#include "report/options.h"
#include "report/output.h"
#include "report/phone_book.h"
#include "report/read_calls.h"
#include "report/split.h"
#include "report/today.h"
#include "report/writer.h"

namespace {

constexpr std::string_view kProgram = "kostbuch-report: ";

// A message that could not be written still fails the run: a script must
// not take a run for clean whose warnings were lost.
bool g_tellFailed = false;

void Tell(std::string_view text) {
  std::string line(kProgram);
  line += text;
  line += '\n';
  if (WriteToFile(StandardErrorHandle(), line.data(), line.size()) != 0) g_tellFailed = true;
}

void TellWriteError(const std::string& target, int error) {
  Tell(target + ": Schreibfehler: " + SystemErrorText(error));
}

int Print(std::string_view text) {
  if (const int error = WriteToFile(StandardOutputHandle(), text.data(), text.size()); error != 0) {
    TellWriteError("Standardausgabe", error);
    return kReportFileError;
  }
  return kReportDone;
}

void Warn(const BadLine& bad) {
  if (bad.line == 0) return Tell(std::string(bad.log) + ": " + bad.reason);
  Tell(std::string(bad.log) + ":" + std::to_string(bad.line) + ": " + bad.reason);
}

// A settings file is a few lines: a larger one (or a device without end)
// is refused rather than read into memory. A phone book is the user's own
// and may be large, but still ends.
constexpr std::size_t kMostSettingsBytes = 1 << 20;
constexpr std::size_t kMostPhoneBookBytes = std::size_t{1} << 31;

// The whole file, or that it does not exist (where `mayBeMissing`), or why
// it cannot be read.
SettingsRead ReadWholeFile(const std::string& path, std::size_t most, bool mayBeMissing) {
  SettingsRead result;
  FileHandle file;
  if (const int error = OpenExactForReading(path, file); error != 0) {
    if (mayBeMissing && IsNoSuchFile(error)) return result;
    result.status = SettingsRead::Status::kError;
    result.text = "kann nicht geöffnet werden: " + SystemErrorText(error);
    return result;
  }
  result.status = SettingsRead::Status::kRead;
  char buffer[8192];
  while (true) {
    const ReadResult read = ReadFromFile(file, buffer, sizeof buffer);
    if (read.error != 0 || result.text.size() + read.bytes > most) {
      result.status = SettingsRead::Status::kError;
      result.text = read.error != 0 ? SystemErrorText(read.error) : "Datei ist zu groß";
      break;
    }
    if (read.bytes == 0) break;
    result.text.append(buffer, read.bytes);
  }
  CloseFile(file);
  return result;
}

SettingsRead ReadSettingsFile(const std::string& path) {
  return ReadWholeFile(path, kMostSettingsBytes, true);
}

// The phone book of --phonebook, or a message naming the file.
std::optional<PhoneBook> LoadPhoneBook(const std::string& path, std::string& message) {
  const SettingsRead read = ReadWholeFile(path, kMostPhoneBookBytes, false);
  if (read.status == SettingsRead::Status::kError) {
    message = path + ": " + read.text;
    return std::nullopt;
  }
  std::string error;
  std::optional<PhoneBook> book = PhoneBook::Parse(read.text, error);
  if (!book) message = path + ":" + error;
  return book;
}

// The report would be renamed over a log it reads: refused before any
// file is touched. Standard input ("-") is the file it is redirected from.
int RefuseLogAsOutput(const ReportOptions& options, const std::string& path) {
  if (path.empty()) return kReportDone;
  for (const std::string& log : options.logs) {
    if (log == "-" ? IsStandardInputFile(path) : SameExactFile(log, path)) {
      Tell(path + ": ist eine der Logdateien und wird nicht ersetzt");
      return kReportFileError;
    }
  }
  return kReportDone;
}

// The outcome of a reading that did not get through, or kReportDone.
int ReadingFailed(const ReadingResult& read) {
  if (read.outcome == ReadOutcome::kFileError) {
    Tell(read.error);
    return kReportFileError;
  }
  if (read.outcome == ReadOutcome::kStrictStop) return kReportBadLine;
  return kReportDone;
}

// --split: the logs read once, every report kept until they are; then the
// files are checked, and only then written, one after the other, each
// complete or not at all.
int RunSplit(const ReportOptions& options) {
  SplitReports reports(options);
  MaskingSink masked(options.mask, reports);
  CallSink& shown = options.mask != 0 ? static_cast<CallSink&>(masked) : reports;
  std::optional<NamingSink> named;
  if (options.names != nullptr) named.emplace(*options.names, shown);
  CallSink& sink = options.names != nullptr ? static_cast<CallSink&>(*named) : shown;
  const Pricing pricing{options.currency, options.unitPrice, options.markup};
  const ReadingResult read = ReadCalls(options.logs, options.selection, pricing, options.strict, sink, Warn);
  if (const int code = ReadingFailed(read); code != kReportDone) return code;
  if (const std::string clash = reports.Plan(); !clash.empty()) {
    Tell(clash);
    Tell("\"kostbuch-report --help\" zeigt alle Optionen.");
    return kReportUsage;
  }
  const std::vector<SplitReports::File> files = reports.Files();
  for (const SplitReports::File& file : files)
    if (const int code = RefuseLogAsOutput(options, file.path); code != kReportDone) return code;
  for (std::size_t i = 0; i < files.size(); ++i) {
    bool opening = false;
    std::string failure;
    if (const int error = reports.Write(i, opening, failure); error != 0) {
      if (!failure.empty()) {
        Tell(files[i].path + ": " + failure);
      } else if (opening) {
        Tell(files[i].path + ": kann nicht geschrieben werden: " + SystemErrorText(error));
      } else {
        TellWriteError(files[i].path, error);
      }
      return kReportFileError;
    }
  }
  return kReportDone;
}

int RunParsed(const ParsedCommandLine& parsed) {
  switch (parsed.action) {
    case ParsedCommandLine::Action::kPrint:
      return Print(parsed.text);
    case ParsedCommandLine::Action::kUsage:
      Tell(parsed.text);
      Tell("\"kostbuch-report --help\" zeigt alle Optionen.");
      return kReportUsage;
    case ParsedCommandLine::Action::kFail:
      Tell(parsed.text);
      return kReportFileError;
    case ParsedCommandLine::Action::kRun:
      break;
  }
  const ReportOptions& options = parsed.options;
  // Read from a terminal, the report would wait for typing that nobody
  // means to give.
  if (!options.logsNamed && StandardInputIsTerminal()) {
    Tell("keine Logdatei angegeben (LOG, oder \"-\" für die Standardeingabe)");
    Tell("\"kostbuch-report --help\" zeigt alle Optionen.");
    return kReportUsage;
  }

  // The phone book before the output: a wrong one replaces no file.
  std::optional<PhoneBook> phoneBook;
  if (!options.phoneBook.empty()) {
    std::string message;
    phoneBook = LoadPhoneBook(options.phoneBook, message);
    if (!phoneBook) {
      Tell(message);
      return kReportFileError;
    }
  }
  // Masked numbers are hidden from whoever reads the report: their names
  // would tell what the digits do not.
  const bool naming = phoneBook && options.mask == 0;
  ReportOptions run = options;
  if (naming) run.names = &*phoneBook;

  if (options.split != SplitBy::kNone) return RunSplit(run);
  if (const int code = RefuseLogAsOutput(options, options.outputPath); code != kReportDone) return code;

  ReportOutput out;
  if (options.outputPath.empty()) {
    out.UseStandardOutput();
  } else if (const int error = out.OpenFile(options.outputPath); error != 0) {
    Tell(options.outputPath + ": kann nicht geschrieben werden: " + SystemErrorText(error));
    return kReportFileError;
  }

  const std::unique_ptr<ReportWriter> writer = MakeReportWriter(run, out);
  const Pricing pricing{options.currency, options.unitPrice, options.markup};
  MaskingSink masked(options.mask, *writer);
  CallSink& shown = options.mask != 0 ? static_cast<CallSink&>(masked) : *writer;
  std::optional<NamingSink> named;
  if (naming) named.emplace(*phoneBook, shown);
  CallSink& sink = naming ? static_cast<CallSink&>(*named) : shown;
  const ReadingResult read =
      ReadCalls(options.logs, options.selection, pricing, options.strict, sink, Warn);
  if (const int code = ReadingFailed(read); code != kReportDone) {
    out.Abandon();
    return code;
  }
  writer->Finish();
  if (!out.failure().empty()) {
    out.Abandon();
    Tell(options.outputPath + ": " + out.failure());
    return kReportFileError;
  }
  if (const int error = out.Finish(); error != 0) {
    TellWriteError(options.outputPath.empty() ? "Standardausgabe" : options.outputPath, error);
    return kReportFileError;
  }
  return kReportDone;
}

}  // namespace

int RunReport(int argc, char** argv) {
  // Before any file is opened, so that none takes the place of a closed
  // standard stream and gets the messages.
  EnsureStandardStreams();
  return RunReportWith(Utf8Arguments(argc, argv));
}

int RunReportWith(const std::vector<std::string>& words) {
  g_tellFailed = false;
  const std::optional<int> today = ReportToday();
  if (!today) {
    Tell("SOURCE_DATE_EPOCH ist keine Zahl von Sekunden seit 1970");
    return kReportUsage;
  }
  const SettingsSource settings{UserSettingsPath("kostbuch", "report.ini"), ReadSettingsFile};
  const int code = RunParsed(ParseReportCommandLine(words, *today, settings));
  return code == kReportDone && g_tellFailed ? kReportFileError : code;
}

