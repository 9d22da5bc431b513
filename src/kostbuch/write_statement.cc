#include "kostbuch/write_statement.h"

#include "kostbuch/dialogue.h"
#include "kostbuch/output.h"
#include "log/records.h"
#include "statement/format.h"
#include "statement/layout.h"
#include "statement/listing.h"
#include "statement/summary.h"

namespace {

// A dot on the console whenever the running number, advanced after a call
// line, is a multiple of this.
constexpr std::uint32_t kDotInterval = 30;

// The section of `record`; see WriteDeviceListing.
void WriteSection(OutLinesInPlace& lines, const DeviceRecord& record) {
  lines.Line(ListingHeading(record));
  lines.Line(kDoubleRule);
  lines.Line(kListingColumnHeader);
  lines.Line(kSingleRule);
  std::uint32_t runningNumber = 1;
  // Lines until the advanced running number is the next multiple.
  std::uint32_t untilDot = kDotInterval - 1;
  for (const CallRecord* call = record.firstCall; call != nullptr;
       call = call->next) {
    if (char* end = PutListingCallLine(lines.Next(), runningNumber, *call)) {
      lines.EndLine(end);
    } else {
      lines.LineWith([runningNumber, call](std::string& out) {
        AppendListingCallLine(out, runningNumber, *call);
      });
    }
    ++runningNumber;
    if (--untilDot == 0) {
      Say(".");
      untilDot = kDotInterval;
    }
  }
  lines.Line(kSingleRule);
  lines.Line(ListingTotalLine(record));
  lines.Line(kDoubleRule);
  lines.Line({});
}

}  // namespace

void WriteDeviceListing(RunState& state, std::uint8_t device) {
  OutLinesInPlace lines(state, kCallLineRoom);
  WriteSection(lines, *state.devices[device - kFirstDevice]);
}

void WriteSummary(RunState& state) {
  // 64-bit sums: eight 32-bit counts or lengths cannot overflow them.
  std::int64_t calls = 0;
  double cost = 0;
  std::int64_t seconds = 0;
  WriteOutLine(state, kSummaryTitle);
  WriteOutLine(state, kDoubleRule);
  WriteOutLine(state, kSummaryColumnHeader);
  WriteOutLine(state, kSingleRule);
  for (const DeviceRecord* record : state.devices) {
    if (record == nullptr) continue;
    WriteOutLineWith(state, [record](std::string& out) {
      AppendSummaryDeviceLine(out, *record);
    });
    calls += record->callCount;
    cost += record->totalCost;
    seconds += record->totalDuration;
  }
  WriteOutLine(state, kSingleRule);
  WriteOutLineWith(state, [calls, cost, seconds](std::string& out) {
    AppendSummaryTotalLine(out, calls, cost, seconds);
  });
  WriteOutLine(state, kDoubleRule);
  WriteOutLineWith(state, [](std::string& out) { AppendClosingLine(out); });
}

void WriteStatement(RunState& state) {
  // Nothing is shown before the create has succeeded.
  CreateStatementFile(state);
  SayLine("Schreibe Statistik in Datei " + state.outputPath);
  SayLine("Schreibe Ger\x84testatistik...");
  {
    // One room for all sections: making it costs a fill of the buffer.
    OutLinesInPlace lines(state, kCallLineRoom);
    for (int device = kFirstDevice; device <= kLastDevice; ++device) {
      const DeviceRecord* record = state.devices[device - kFirstDevice];
      if (record == nullptr) continue;
      Say("Ger\x84t " + IntToText(device) + " ");
      WriteSection(lines, *record);
      SayLine();
    }
  }
  SayLine();
  SayLine("Schreibe Gesamtstatistik...");
  WriteSummary(state);
  CloseStatementFile(state);
  SayLine();
  SayLine("Fertig!");
}
