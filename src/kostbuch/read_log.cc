#include "kostbuch/read_log.h"

#include <cstring>
#include <string>

#include "kostbuch/call_store.h"
#include "kostbuch/dialogue.h"
#include "kostbuch/exit_codes.h"
#include "kostbuch/store.h"
#include "log/line.h"
#include "log/parse.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/keys.h"

namespace {

void ReportBadLine(RunState& state, std::string_view line, std::int64_t lineNumber) {
  SayLine();
  Say(std::string_view(&kBell, 1));
  SayLine("Fehlerhafte Zeile in " + state.inputPath + "!");
  Say("Zeile " + std::to_string(lineNumber) + ":>");
  ConsoleWriteForeign(line);
  SayLine("<");
  WaitForKey();
}

void ReportStoreFull(RunState& state, std::int64_t lineNumber) {
  SayLine();
  Say(std::string_view(&kBell, 1));
  SayLine("Speicher voll! Einlesen vor Zeile " + std::to_string(lineNumber) +
          " abgebrochen, Statistik unvollst\x84ndig!");
  state.exitCode = kExitStoreFull;
}

// Out of the way of the loop that reads every line.
[[noreturn, gnu::cold, gnu::noinline]] void ReportReadFailure(RunState& state) {
  FatalError("Fehler beim Lesen aus Datei " + state.inputPath + " !", state.log.error());
}

}  // namespace

void OpenLog(RunState& state) {
  FileHandle file;
  const int error = OpenForReading(state.inputPath, file);
  if (error != 0)
    FatalError("Fehler beim \x99" "ffnen von " + state.inputPath + " ! Abbruch", error);
  state.log.Attach(file);
}

bool LogAtEnd(RunState& state) {
  const ReadStatus status = state.log.AtEnd();
  if (status == ReadStatus::kEndTestFailed) RuntimeError(kExitEndOfFileTest);
  return status == ReadStatus::kEnd;
}

bool ReadLogLine(RunState& state, LogLine& line) {
  // The end test has been made, so only a read within the line can fail.
  if (state.log.Next(line) != ReadStatus::kLine) [[unlikely]] ReportReadFailure(state);
  return IsWellFormed(line.text);
}

bool ReadLogLine(RunState& state, std::string_view& line) {
  LogLine cut;
  const bool wellFormed = ReadLogLine(state, cut);
  line = cut.text;
  return wellFormed;
}

void CloseLog(RunState& state) { state.log.Close(); }

void ParseCallLine(RunState& state, std::string_view line, std::uint8_t device) {
  // ParseCallFields sets every byte of the record, so it comes unfilled.
  CallRecord* call = AllocateUnsetCall(state.store);
  // The reserve kept before each line leaves room for this record.
  if (call == nullptr) return;
  ParseCallFields(line, device, *call);
  FileCall(state, call);
}

bool StoreCallLine(RunState& state, std::string_view line) {
  const DeviceFieldResult field = ParseDeviceField(line);
  if (field.errorPosition != 0) FatalError("Fehler beim Lesen der Daten!", field.errorPosition);
  if (!IsTableDevice(field.device)) return false;
  // Fails only without room, which the reserve kept before each line rules out.
  if (!EnsureDeviceRecord(state, field.device)) return false;
  ParseCallLine(state, line, field.device);
  return true;
}

void ReadLog(RunState& state) {
  OpenLog(state);
  SayLine("Lese Daten aus Datei " + state.inputPath + " ...");
  // Only a stored call changes the free room; the test before each line
  // then compares with the count taken after the last one.
  std::size_t storeFree = StoreFreeBytes(state.store);
  LogLine line;
  // The end-of-file test comes before the memory test: a store that fills
  // with the last line gives no warning.
  while (!LogAtEnd(state)) {
    if (storeFree <= kStoreReserve) [[unlikely]] {
      ReportStoreFull(state, state.log.lineNumber() + 1);
      break;
    }
    // Most lines are neither calls nor faults: they are only counted. The
    // line the passing stops before is read at once, unless the log ends;
    // the store's room is unchanged by lines only counted. A line the
    // passing has cut is at hand without either step.
    bool wellFormed;
    if (state.log.NextCut(line)) [[likely]] {
      wellFormed = line.callEnd || IsWellFormed(line.text);
    } else {
      if (state.log.SkipPlainLines() != 0 && LogAtEnd(state)) break;
      wellFormed = ReadLogLine(state, line);
    }
    if (!wellFormed) [[unlikely]] {
      ReportBadLine(state, line.text, line.number);
    } else if (IsCallEndLine(line)) [[unlikely]] {
      const bool stored = StoreCallLine(state, line.text);
      storeFree = StoreFreeBytes(state.store);
      if (!stored)
        ReportBadLine(state, line.text, line.number);
      else if (line.number % kProgressInterval == 0)
        Say(".");
    }
  }
  CloseLog(state);
  SayLine();
  SayLine("Ende einlesen");
  SayLine();
}
