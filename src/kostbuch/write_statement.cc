#include "kostbuch/write_statement.h"

#include "kostbuch/dialogue.h"
#include "kostbuch/output.h"
#include "log/records.h"
#include "statement/compose.h"
#include "statement/format.h"
#include "statement/listing.h"

namespace {

// A dot on the console whenever the running number, advanced after a call
// line, is a multiple of this.
constexpr std::uint32_t kDotInterval = 30;

// The statement's lines straight into the file's buffer, with the console's
// progress around them.
class StatementLines : public StatementSink<StatementLines> {
 public:
  explicit StatementLines(RunState& state) : lines_(state, kCallLineRoom) {}

  void Line(std::string_view text) { lines_.Line(text); }
  // Built aside and copied in place: OutLinesInPlace::LineWith would fill
  // the buffer's room again behind the line.
  template <typename Append>
  void LineWith(Append&& append) {
    line_.clear();
    append(line_);
    lines_.Line(line_);
  }
  char* CallLineRoom() const { return lines_.Next(); }
  void EndCallLine(char* end) { lines_.EndLine(end); }

  static constexpr std::uint32_t kMarkEvery = kDotInterval;
  void Mark() { Say("."); }
  void SectionBegins(const DeviceRecord& record) {
    Say("Ger\x84t " + IntToText(record.device) + " ");
  }
  void SectionEnds() { SayLine(); }
  void SummaryBegins() {
    SayLine();
    SayLine("Schreibe Gesamtstatistik...");
  }

 private:
  // One room for all lines: making it costs a fill of the buffer.
  OutLinesInPlace lines_;
  std::string line_;
};

LinkedCalls CallsOf(const DeviceRecord& record) { return LinkedCalls(record.firstCall); }

}  // namespace

void WriteDeviceListing(RunState& state, std::uint8_t device) {
  const DeviceRecord& record = *state.devices[device - kFirstDevice];
  StatementLines lines(state);
  ComposeSection(lines, record, CallsOf(record));
}

void WriteSummary(RunState& state) {
  StatementLines lines(state);
  ComposeSummary(lines, state.devices, AddedTotals(state.devices));
}

void WriteStatement(RunState& state) {
  // Nothing is shown before the create has succeeded.
  CreateStatementFile(state);
  SayLine("Schreibe Statistik in Datei " + state.outputPath);
  SayLine("Schreibe Ger\x84testatistik...");
  {
    StatementLines lines(state);
    ComposeStatement(lines, state.devices, CallsOf, AddedTotals(state.devices));
  }
  CloseStatementFile(state);
  SayLine();
  SayLine("Fertig!");
}
