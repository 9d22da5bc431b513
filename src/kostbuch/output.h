#ifndef KOSTBUCH_KOSTBUCH_OUTPUT_H_
#define KOSTBUCH_KOSTBUCH_OUTPUT_H_

#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

#include "kostbuch/dialogue.h"
#include "kostbuch/run_state.h"

/// The statement file behind RunState::outputFile. Pieces collect in its
/// buffer and reach the file in large writes. With outputFile.inMemory no
/// file is touched and the buffer keeps the whole text. The text goes to a
/// temporary file that replaces the file at outputPath on the close. A
/// failed write or close ends the run through RuntimeError(kExitWriteFailed)
/// with the temporary file removed and an old statement untouched.

/// Buffered bytes that make the next piece go to the file.
inline constexpr std::size_t kStatementFlushSize = 64 * 1024;

/// Creates the temporary file beside outputPath (a device such as /dev/null
/// is opened as it is); on failure FatalError with
/// the system's code and "Fehler beim \x99ffnen von <path> ! Abbruch ".
void CreateStatementFile(RunState& state);

/// Appends `text` to the statement.
void WriteOut(RunState& state, std::string_view text);

/// Appends `text` and CR LF.
void WriteOutLine(RunState& state, std::string_view text = {});

/// The end of WriteOutLineWith, whose line began at `start` in the buffer.
void EndOutLine(RunState& state, std::size_t start);

/// Appends the text that `appendText(std::string& buffer)` appends to the
/// buffer in place, then CR LF: the same bytes and the same writes as
/// WriteOutLine with that text, without a text of its own.
template <typename AppendText>
void WriteOutLineWith(RunState& state, AppendText&& appendText) {
  std::string& buffer = state.outputFile.buffer;
  const std::size_t start = buffer.size();
  appendText(buffer);
  // Nothing goes out while the line and its end fit below the flush size.
  if (buffer.size() + kLineEnd.size() <= kStatementFlushSize) {
    buffer += kLineEnd;
  } else {
    EndOutLine(state, start);
  }
}

/// Lines written straight into the buffer, for the many call lines of a
/// section: while an OutLinesInPlace lives, the buffer holds room for one
/// more line behind the text, and it is the text again when it ends. Each
/// line goes out as WriteOutLine would send it; nothing else may write to
/// the statement meanwhile.
class OutLinesInPlace {
 public:
  /// Lines of at most `room` bytes before their CR LF.
  OutLinesInPlace(RunState& state, std::size_t room);
  ~OutLinesInPlace();
  OutLinesInPlace(const OutLinesInPlace&) = delete;
  OutLinesInPlace& operator=(const OutLinesInPlace&) = delete;

  /// Where the next line goes: `room` bytes and two more are free there.
  char* Next() const { return next_; }

  /// Ends the line written from Next() up to `end` with CR LF.
  void EndLine(char* end) {
    if (end <= lastFastEnd_) {
      std::memcpy(end, kLineEnd.data(), kLineEnd.size());
      next_ = end + kLineEnd.size();
    } else {
      EndLineAtLimit(end);
    }
  }

  /// `text` as a line, in place when it fits the room.
  void Line(std::string_view text) {
    if (text.size() <= room_) {
      if (!text.empty()) std::memcpy(next_, text.data(), text.size());
      EndLine(next_ + text.size());
    } else {
      LineWith([text](std::string& out) { out += text; });
    }
  }

  /// A line of any length, as WriteOutLineWith writes it.
  template <typename AppendText>
  void LineWith(AppendText&& appendText) {
    ToText();
    WriteOutLineWith(state_, appendText);
    MakeRoom();
  }

 private:
  void MakeRoom();
  void ToText();
  void EndLineAtLimit(char* end);

  RunState& state_;
  std::size_t room_;
  char* begin_ = nullptr;  // the buffer's bytes
  char* next_ = nullptr;
  // A line that ends up to here keeps the buffer below the flush size and
  // room for the next line behind it.
  char* lastFastEnd_ = nullptr;
};

/// Writes what is buffered, closes the file and puts it in place.
void CloseStatementFile(RunState& state);

#endif  // KOSTBUCH_KOSTBUCH_OUTPUT_H_
