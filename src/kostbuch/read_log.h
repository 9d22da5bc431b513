#ifndef KOSTBUCH_KOSTBUCH_READ_LOG_H_
#define KOSTBUCH_KOSTBUCH_READ_LOG_H_

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "kostbuch/run_state.h"

/// The log reading run: the log file, read in large blocks and cut into
/// lines in memory, fills the call store; the console shows the start line,
/// progress dots, bad-line dialogues and the end.

/// Reading goes on only while more than this many bytes of the store are free.
inline constexpr std::size_t kStoreReserve = 10000;

/// A dot for every call-end line whose number is a multiple of this.
inline constexpr std::int64_t kProgressInterval = 50;

/// Opens inputPath for reading; a failure ends the run (FatalError, errno).
void OpenLog(RunState& state);

/// The end-of-file test: true when every byte of the log has been read. May
/// read the next block; a failing read is the run-time error report (100).
bool LogAtEnd(RunState& state);

/// Reads the next line (valid until the next read) and returns whether it
/// is well formed. A failing read ends the run (FatalError "Fehler beim
/// Lesen aus Datei ...", errno). Not at the end.
bool ReadLogLine(RunState& state, LogLine& line);
bool ReadLogLine(RunState& state, std::string_view& line);

/// Closes the log and frees its buffer.
void CloseLog(RunState& state);

/// Allocates a call from the store, fills it from the line and files it.
void ParseCallLine(RunState& state, std::string_view line, std::uint8_t device);

/// Takes a well-formed call-end line into the store. A device field that is
/// no number ends the run (FatalError, code 1 or 2). Returns false, storing
/// nothing, when the device number lies outside 21-28: the caller reports
/// the line as bad.
bool StoreCallLine(RunState& state, std::string_view line);

/// The whole run over inputPath. When the store runs short it stops before a
/// line, warns, and sets state.exitCode to kExitStoreFull.
void ReadLog(RunState& state);

#endif  // KOSTBUCH_KOSTBUCH_READ_LOG_H_
