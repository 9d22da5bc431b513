#ifndef KOSTBUCH_LOG_LOG_READER_H_
#define KOSTBUCH_LOG_LOG_READER_H_

#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <string_view>

#include "log/line.h"
#include "log/line_scan.h"
#include "platform/files.h"

/// One log while it is read: the reader owns the open file and a buffer that
/// the file is read into in large blocks. It cuts lines by the log's rules and
/// reports the end and read failures as values; it never writes to the console
/// or ends the process.

/// Bytes read from the log at a time.
inline constexpr std::size_t kLogBlockSize = 256 * 1024;

/// Line length for a reader that never cuts a line.
inline constexpr std::size_t kWholeLines = std::numeric_limits<std::size_t>::max();

/// One line as the reader hands it out.
struct LogLine {
  std::string_view text;    // valid until the next read
  std::int64_t number = 0;  // counted from 1; each piece of a cut line counts
  /// The passing vouches that it is well formed and ends with the call-end
  /// marker (ScannedLine::callEnd); false says nothing.
  bool callEnd = false;
};

/// The line holds the call-end marker.
inline bool IsCallEndLine(const LogLine& line) { return line.callEnd || HasCallEndMarker(line.text); }

enum class ReadStatus {
  kLine,           // Next: a line was cut and handed out
  kLineFollows,    // AtEnd: a line follows
  kEnd,            // every byte has been read
  kEndTestFailed,  // the read behind the last complete line failed
  kLineFailed,     // a read for the rest of a begun line failed
};

/// Where a reader's bytes come from when they are not the file's own: a
/// stream that decodes the file as it goes. Reads as ReadFromFile does.
class LogSource {
 public:
  virtual ~LogSource() = default;
  virtual ReadResult Read(char* buffer, std::size_t size) = 0;
};

class LogReader {
 public:
  /// `maxLineLength`: a line without an end character is cut after this
  /// many bytes (kostbuch's 255), or never with kWholeLines, in which
  /// case the buffer grows to hold the longest line. `ends`: how lines end
  /// (CutLine).
  explicit LogReader(std::size_t maxLineLength = kMaxLineLength,
                     LineEnds ends = LineEnds::kKostbuch);
  ~LogReader();
  LogReader(const LogReader&) = delete;
  LogReader& operator=(const LogReader&) = delete;

  /// Takes an open file (or standard input) to read; closes any before.
  void Attach(FileHandle file);
  /// The same, the bytes read through `source` (which reads `file` and
  /// outlives the reading); the reader still closes the file.
  void Attach(FileHandle file, LogSource& source);
  /// Closes the file (unchecked) and frees the buffer.
  void Close();
  bool IsOpen() const { return open_; }

  /// The end-of-file test: kEnd, kLineFollows when a line follows, or
  /// kEndTestFailed. May read the next block.
  ReadStatus AtEnd();

  /// The next line: kLine and the line, kEnd, or a failure (error() holds
  /// the system's code).
  ReadStatus Next(LogLine& line);

  /// Passes over the lines ahead that are well formed (IsWellFormed) and
  /// hold no call-end marker of the reader's, as many as the bytes at hand
  /// allow, counting them as read; returns how many (maybe 0). The line it
  /// stops before is the next one Next gives.
  std::size_t SkipPlainLines();

  /// The line the last passing cut next, the plain lines in front of it
  /// counted as SkipPlainLines counts them: true and the line, as Next gives
  /// it; false, and nothing read, when no such line is at hand.
  bool NextCut(LogLine& line);

  /// The number of the last line given or passed over (0 before the first).
  std::int64_t lineNumber() const { return lineNumber_; }

  /// The system's error code of the last failed read.
  int error() const { return error_; }

 private:
  int Refill();
  // Next for a line the last passing did not cut: its end searched here.
  ReadStatus CutNext(LogLine& line);

  FileHandle file_;
  LogSource* source_ = nullptr;
  bool open_ = false;
  std::size_t maxLineLength_;
  LineEnds ends_;
  std::unique_ptr<char[]> buffer_;
  std::size_t capacity_ = 0;
  std::size_t begin_ = 0;  // first unread byte in buffer
  std::size_t end_ = 0;    // one past the last buffered byte
  bool atEnd_ = false;     // the file has delivered its last byte
  // data[clearFrom_, clearTo_) holds no line end, as the last passing over
  // plain lines found; Next's search for the end begins behind it.
  std::size_t clearFrom_ = 0;
  std::size_t clearTo_ = 0;
  // The last passing's lines, handed out from batch_.lines[head_] on while
  // `batched_`: each one's plain lines in front counted by SkipPlainLines,
  // which leaves it as `ready_`, then the line given by Next. A read of
  // another kind drops the batch.
  ScanBatch batch_;
  std::size_t head_ = 0;
  bool batched_ = false;
  const ScannedLine* ready_ = nullptr;
  // Lines of the batch NextCut may hand out: those behind the last line
  // Next gave from it, while no line is `ready_`; 0 otherwise.
  std::size_t cutLeft_ = 0;
  std::int64_t lineNumber_ = 0;
  int error_ = 0;
};

inline ReadStatus LogReader::AtEnd() {
  if (begin_ == end_ && !atEnd_ && Refill() != 0) return ReadStatus::kEndTestFailed;
  return begin_ == end_ && atEnd_ ? ReadStatus::kEnd : ReadStatus::kLineFollows;
}

inline ReadStatus LogReader::Next(LogLine& line) {
  // The line the passing cut, once the plain lines in front are counted.
  if (ready_ != nullptr) [[likely]] {
    line.text = std::string_view(buffer_.get() + begin_, ready_->length);
    line.number = ++lineNumber_;
    line.callEnd = ready_->callEnd;
    begin_ += ready_->consumed;
    ready_ = nullptr;
    ++head_;
    cutLeft_ = batch_.size - head_;
    return ReadStatus::kLine;
  }
  batched_ = false;
  cutLeft_ = 0;
  return CutNext(line);
}

inline bool LogReader::NextCut(LogLine& line) {
  if (cutLeft_ == 0) return false;
  --cutLeft_;
  const ScannedLine& cut = batch_.lines[head_++];
  lineNumber_ += static_cast<std::int64_t>(cut.passedBefore) + 1;
  line.text = std::string_view(buffer_.get() + cut.start, cut.length);
  line.number = lineNumber_;
  line.callEnd = cut.callEnd;
  begin_ = cut.start + cut.consumed;
  return true;
}

inline std::size_t LogReader::SkipPlainLines() {
  if (ready_ != nullptr) return 0;  // counted up to the line Next gives
  std::size_t passed = 0;
  for (;;) {
    if (!batched_) {
      ::SkipPlainLines(buffer_.get(), end_, begin_, maxLineLength_, batch_, ends_);
      head_ = 0;
      batched_ = true;
    }
    if (head_ < batch_.size) {
      ready_ = &batch_.lines[head_];
      cutLeft_ = 0;
      passed += ready_->passedBefore;
      begin_ = ready_->start;
      break;
    }
    // Behind the last line cut: the passing's own stop, where the next
    // passing begins; at once when it stopped only for a full batch.
    passed += batch_.passedBehind;
    begin_ = batch_.stop;
    clearFrom_ = begin_;
    clearTo_ = batch_.clearTo;
    batched_ = false;
    if (batch_.size < ScanBatch::kCapacity) break;
  }
  lineNumber_ += static_cast<std::int64_t>(passed);
  return passed;
}

#endif  // KOSTBUCH_LOG_LOG_READER_H_
