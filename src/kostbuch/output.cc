#include "kostbuch/output.h"

#include <string>

#include "kostbuch/dialogue.h"
#include "kostbuch/exit_codes.h"
#include "platform/files.h"
#include "platform/replace.h"

namespace {

void Flush(OutputFile& file) {
  if (file.inMemory || file.buffer.empty()) return;
  if (WriteToFile(file.replacement.file, file.buffer.data(),
                  file.buffer.size()) != 0) {
    // The old statement stays as it was.
    AbandonReplacement(file.replacement);
    RuntimeError(kExitWriteFailed);
  }
  file.buffer.clear();
}

}  // namespace

void CreateStatementFile(RunState& state) {
  OutputFile& file = state.outputFile;
  file.buffer.clear();
  if (file.inMemory) {
    file.open = true;
    return;
  }
  const int error = BeginReplacement(state.outputPath, file.replacement);
  if (error != 0) {
    FatalError("Fehler beim \x99" "ffnen von " + state.outputPath +
                   " ! Abbruch ",
               error);
  }
  file.open = true;
  file.buffer.reserve(kStatementFlushSize + 256);
}

void WriteOut(RunState& state, std::string_view text) {
  OutputFile& file = state.outputFile;
  if (!file.inMemory && file.buffer.size() + text.size() > kStatementFlushSize) {
    Flush(file);
  }
  file.buffer.append(text);
}

void WriteOutLine(RunState& state, std::string_view text) {
  WriteOut(state, text);
  WriteOut(state, kLineEnd);
}

void EndOutLine(RunState& state, std::size_t start) {
  OutputFile& file = state.outputFile;
  if (!file.inMemory && start != 0 && file.buffer.size() > kStatementFlushSize) {
    // WriteOut would have sent what came before the line on its own first.
    const std::string line(file.buffer, start);
    file.buffer.resize(start);
    Flush(file);
    file.buffer += line;
  }
  WriteOut(state, kLineEnd);
}

void CloseStatementFile(RunState& state) {
  OutputFile& file = state.outputFile;
  if (!file.open) return;
  Flush(file);
  file.open = false;
  if (file.inMemory) return;
  if (CommitReplacement(file.replacement) != 0) RuntimeError(kExitWriteFailed);
}
