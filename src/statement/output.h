#ifndef KOSTBUCH_STATEMENT_OUTPUT_H_
#define KOSTBUCH_STATEMENT_OUTPUT_H_

#include <cstddef>
#include <string_view>

#include "log/run_state.h"

/// The statement file behind RunState::outputFile. Pieces collect in its
/// buffer and reach the file in large writes. With outputFile.inMemory no
/// file is touched and the buffer keeps the whole text. A failed write or
/// close ends the run through RuntimeError(kExitWriteFailed); what reached
/// the file before stays there.

/// Buffered bytes that make the next piece go to the file.
inline constexpr std::size_t kStatementFlushSize = 64 * 1024;

/// Creates (or empties) the file at outputPath; on failure FatalError with
/// the system's code and "Fehler beim Öffnen von <path> ! Abbruch ".
void CreateStatementFile(RunState& state);

/// Appends `text` to the statement.
void WriteOut(RunState& state, std::string_view text);

/// Appends `text` and CR LF.
void WriteOutLine(RunState& state, std::string_view text = {});

/// Writes what is buffered and closes the file.
void CloseStatementFile(RunState& state);

#endif  // KOSTBUCH_STATEMENT_OUTPUT_H_
