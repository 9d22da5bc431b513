#include "kostbuch/output.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "kostbuch/dialogue.h"
#include "kostbuch/exit_codes.h"
#include "platform/files.h"
#include "platform/replace.h"

namespace {

// Writes the first `size` bytes of the buffer to the file.
void WriteFirst(OutputFile& file, std::size_t size) {
  if (WriteToFile(file.replacement.file, file.buffer.data(), size) != 0) {
    // The old statement stays as it was.
    AbandonReplacement(file.replacement);
    RuntimeError(kExitWriteFailed);
  }
}

void Flush(OutputFile& file) {
  if (file.inMemory || file.buffer.empty()) return;
  WriteFirst(file, file.buffer.size());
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

OutLinesInPlace::OutLinesInPlace(RunState& state, std::size_t room)
    : state_(state), room_(room) {
  MakeRoom();
}

OutLinesInPlace::~OutLinesInPlace() { ToText(); }

void OutLinesInPlace::MakeRoom() {
  OutputFile& file = state_.outputFile;
  const std::size_t used = file.buffer.size();
  const std::size_t line = room_ + kLineEnd.size();
  if (file.inMemory) {
    // Grown by half at least, so that the copies stay few.
    file.buffer.resize(used + std::max(used / 2, kStatementFlushSize) + line);
  } else {
    // A text beyond the flush size (none that lines leave) goes out with
    // the next line's end.
    file.buffer.resize(std::max(used, kStatementFlushSize) + line);
  }
  begin_ = file.buffer.data();
  next_ = begin_ + used;
  lastFastEnd_ =
      file.inMemory ? begin_ + file.buffer.size() - line - kLineEnd.size()
                    : begin_ + kStatementFlushSize - kLineEnd.size();
}

void OutLinesInPlace::ToText() {
  state_.outputFile.buffer.resize(static_cast<std::size_t>(next_ - begin_));
}

void OutLinesInPlace::EndLineAtLimit(char* end) {
  // The steps of WriteOutLineWith for a line at [next_, end).
  OutputFile& file = state_.outputFile;
  std::size_t start = static_cast<std::size_t>(next_ - begin_);
  std::size_t size = static_cast<std::size_t>(end - begin_);
  if (!file.inMemory && start != 0 && size > kStatementFlushSize) {
    WriteFirst(file, start);
    std::memmove(begin_, next_, size - start);
    size -= start;
    start = 0;
  }
  if (!file.inMemory && size + kLineEnd.size() > kStatementFlushSize) {
    WriteFirst(file, size);
    size = 0;
  }
  std::memcpy(begin_ + size, kLineEnd.data(), kLineEnd.size());
  next_ = begin_ + size + kLineEnd.size();
  if (file.inMemory && next_ > lastFastEnd_) {
    ToText();
    MakeRoom();
  }
}

void CloseStatementFile(RunState& state) {
  OutputFile& file = state.outputFile;
  if (!file.open) return;
  Flush(file);
  file.open = false;
  if (file.inMemory) return;
  if (CommitReplacement(file.replacement) != 0) RuntimeError(kExitWriteFailed);
}
