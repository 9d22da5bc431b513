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

namespace {

// Reads more of the file for a line that CutLine could not decide yet.
void RefillForLine(RunState& state) {
  const int error = Refill(state.inputFile);
  if (error != 0) FatalError("Fehler beim Lesen aus Datei " + state.inputPath + " !", error);
}

}  // namespace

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
    RefillForLine(state);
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
  InputFile& file = state.inputFile;
  // The buffer's line ends are mapped ahead of the lines; each refill moves
  // the bytes, and the map starts again before the next line.
  LineMap map;
  bool mapped = false;
  // Only a stored call changes the free room; the test before each line
  // then compares with the count taken after the last one.
  std::size_t storeFree = StoreFreeBytes(state.store);
  // 64 bits: a log of only non-call lines never fills the store.
  std::int64_t lineNumber = 1;

  // What is done with a line once it is cut; `markerFrom`: where the marker
  // search begins, the line's size when it surely holds none.
  auto handle = [&](std::string_view line, std::size_t markerFrom) {
    if (!IsWellFormed(line)) [[unlikely]] {
      ReportBadLine(state, line, lineNumber);
    } else if (markerFrom < line.size() && HasCallEndMarker(line, markerFrom)) [[unlikely]] {
      const bool stored = StoreCallLine(state, line);
      storeFree = StoreFreeBytes(state.store);
      if (!stored)
        ReportBadLine(state, line, lineNumber);
      else if (lineNumber % kProgressInterval == 0)
        Say(".");
    }
    ++lineNumber;
  };

  while (!LogAtEnd(state)) {
    if (storeFree <= kStoreReserve) {
      ReportStoreFull(state, lineNumber);
      break;
    }
    // LogAtEnd reads only when every byte has been taken, and then to the
    // front of the buffer.
    if (file.begin == 0) mapped = false;
    if (!mapped) {
      map.Reset(file.buffer.get(), file.end);
      mapped = true;
    }
    if (map.Covers(file.begin)) {
      // The lines in mapped bytes, one after the other; the end of the file
      // cannot come before them, the free room is tested before each.
      const char* const buffer = file.buffer.get();
      std::size_t start = file.begin;
      do {
        const LineCut cut = map.Cut(start);
        const std::string_view line(buffer + start, cut.length);
        const std::size_t markerFrom = map.MarkerFrom(start, cut.length);
        start += cut.consumed;
        handle(line, markerFrom);
      } while (map.Covers(start) && storeFree > kStoreReserve);
      file.begin = start;
      continue;
    }
    // The last bytes of the buffer: cut by themselves, reading on when a
    // line is undecided. A line at the front of the buffer may have been
    // moved there by a read, so the map starts again.
    std::string_view line;
    ReadLogLine(state, line);
    if (line.data() == file.buffer.get()) mapped = false;
    handle(line, 0);
  }
  CloseLog(state);
  SayLine();
  SayLine("Ende einlesen");
  SayLine();
}
