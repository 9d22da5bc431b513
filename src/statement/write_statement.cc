/*
 * Drives the statement from create to close, device sections before the summary, with console
 * progress around the steps.
 */
#include "statement/write_statement.h"

#include "log/records.h"
#include "run/dialogue.h"
#include "statement/format.h"
#include "statement/listing.h"
#include "statement/output.h"
#include "statement/summary.h"

void WriteStatement(RunState& state) {
  // Nothing is shown before the create has succeeded.
  CreateStatementFile(state);
  SayLine("Schreibe Statistik in Datei " + state.outputPath);
  SayLine("Schreibe Ger\x84testatistik...");
  for (int device = kFirstDevice; device <= kLastDevice; ++device) {
    // Slot 0 belongs to kFirstDevice; a null slot gives neither a section nor a console line.
    if (state.devices[device - kFirstDevice] == nullptr) continue;
    Say("Ger\x84t " + IntToText(device) + " ");
    WriteDeviceListing(state, static_cast<std::uint8_t>(device));
    SayLine();
  }
  SayLine();
  SayLine("Schreibe Gesamtstatistik...");
  WriteSummary(state);
  // Comes before "Fertig!", since a failed last write or close must end the run without that
  // message.
  CloseStatementFile(state);
  SayLine();
  SayLine("Fertig!");
}
