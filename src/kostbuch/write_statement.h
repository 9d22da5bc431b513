#ifndef KOSTBUCH_KOSTBUCH_WRITE_STATEMENT_H_
#define KOSTBUCH_KOSTBUCH_WRITE_STATEMENT_H_

#include <cstdint>

#include "kostbuch/run_state.h"

/// The third step of the run: creates the statement file at `outputPath`
/// (or, with outputFile.inMemory, keeps it in outputFile.buffer), writes one
/// section per device with a record, 21 to 28, then the summary, closes the
/// file and reports on the console. A failed create ends the run through
/// FatalError with the system's code; a failed write or close through
/// RuntimeError(101).
void WriteStatement(RunState& state);

/// Appends the section of `device` (its slot must hold a record; the file
/// must be open). Writes one "." to the console whenever the running number,
/// advanced after a call line, is a multiple of 30.
void WriteDeviceListing(RunState& state, std::uint8_t device);

/// Appends the summary (the file must be open). Writes nothing to the
/// console. The total cost adds the devices' totals in ascending number.
void WriteSummary(RunState& state);

#endif  // KOSTBUCH_KOSTBUCH_WRITE_STATEMENT_H_
