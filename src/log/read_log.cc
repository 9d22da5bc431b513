#include "log/read_log.h"

#include <cstring>
#include <string>

#include "log/call_store.h"
#include "log/line.h"
#include "log/parse.h"
#include "log/store.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/keys.h"
#include "run/dialogue.h"
#include "run/exit_codes.h"

namespace {

// Moves the unread bytes to the front and reads once behind them. Returns
// the read's error code; a read of 0 bytes marks the end of the file.
int Refill(InputFile& file) {
  const std::size_t unread = file.end - file.begin;
  if (file.begin != 0 && unread != 0)
    std::memmove(file.buffer.get(), file.buffer.get() + file.begin, unread);
  file.begin = 0;
  file.end = unread;
  const ReadResult r =
      ReadFromFile(file.handle, file.buffer.get() + file.end, kLogBlockSize - file.end);
  if (r.error != 0) return r.error;
  if (r.bytes == 0)
    file.atEnd = true;
  else
    file.end += r.bytes;
  return 0;
}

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

}  // namespace

void OpenLog(RunState& state) {
  InputFile& file = state.inputFile;
  const int error = OpenForReading(state.inputPath, file.handle);
  if (error != 0)
    FatalError("Fehler beim \x99" "ffnen von " + state.inputPath + " ! Abbruch", error);
  file.open = true;
  file.buffer = std::make_unique_for_overwrite<char[]>(kLogBlockSize);
  file.begin = file.end = 0;
  file.atEnd = false;
}

bool LogAtEnd(RunState& state) {
  InputFile& file = state.inputFile;
  if (file.begin == file.end && !file.atEnd) {
    if (Refill(file) != 0) RuntimeError(kExitEndOfFileTest);
  }
  return file.begin == file.end && file.atEnd;
}

bool ReadLogLine(RunState& state, std::string_view& line) {
  InputFile& file = state.inputFile;
  for (;;) {
    const std::string_view data(file.buffer.get() + file.begin, file.end - file.begin);
    const LineCut cut = CutLine(data, file.atEnd);
    if (!cut.needMore) {
      line = data.substr(0, cut.length);
      file.begin += cut.consumed;
      return IsWellFormed(line);
    }
    const int error = Refill(file);
    if (error != 0) FatalError("Fehler beim Lesen aus Datei " + state.inputPath + " !", error);
  }
}

void CloseLog(RunState& state) {
  InputFile& file = state.inputFile;
  if (file.open) CloseFile(file.handle);  // unchecked, as every close
  file.open = false;
  file.buffer.reset();
  file.begin = file.end = 0;
  file.atEnd = false;
}

void ParseCallLine(RunState& state, std::string_view line, std::uint8_t device) {
  CallRecord* call = AllocateCall(state.store);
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
  // 64 bits: a log of only non-call lines never fills the store.
  std::int64_t lineNumber = 1;
  while (!LogAtEnd(state)) {
    if (StoreFreeBytes(state.store) <= kStoreReserve) {
      ReportStoreFull(state, lineNumber);
      break;
    }
    std::string_view line;
    const bool wellFormed = ReadLogLine(state, line);
    if (!wellFormed) {
      ReportBadLine(state, line, lineNumber);
    } else if (HasCallEndMarker(line)) {
      if (!StoreCallLine(state, line))
        ReportBadLine(state, line, lineNumber);
      else if (lineNumber % kProgressInterval == 0)
        Say(".");
    }
    ++lineNumber;
  }
  CloseLog(state);
  SayLine();
  SayLine("Ende einlesen");
  SayLine();
}
