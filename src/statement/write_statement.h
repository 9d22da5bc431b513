#ifndef KOSTBUCH_STATEMENT_WRITE_STATEMENT_H_
#define KOSTBUCH_STATEMENT_WRITE_STATEMENT_H_

#include "log/run_state.h"

/// The third step of the run: creates the statement file at `outputPath`
/// (or, with outputFile.inMemory, keeps it in outputFile.buffer), writes one
/// section per device with a record, 21 to 28, then the summary, closes the
/// file and reports on the console. A failed create ends the run through
/// FatalError with the system's code; a failed write or close through
/// RuntimeError(101).
void WriteStatement(RunState& state);

#endif  // KOSTBUCH_STATEMENT_WRITE_STATEMENT_H_
