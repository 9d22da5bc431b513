#include "log/log_reader.h"

#include <cstring>

LogReader::LogReader(std::size_t maxLineLength, LineEnds ends)
    : maxLineLength_(maxLineLength), ends_(ends) {}

LogReader::~LogReader() { Close(); }

void LogReader::Attach(FileHandle file) {
  Close();
  file_ = file;
  open_ = true;
  capacity_ = kLogBlockSize;
  buffer_ = std::make_unique_for_overwrite<char[]>(capacity_);
}

void LogReader::Attach(FileHandle file, LogSource& source) {
  Attach(file);
  source_ = &source;
}

void LogReader::Close() {
  if (open_) CloseFile(file_);  // unchecked, as every close of a log
  open_ = false;
  source_ = nullptr;
  buffer_.reset();
  capacity_ = begin_ = end_ = clearFrom_ = clearTo_ = 0;
  batched_ = false;
  ready_ = nullptr;
  cutLeft_ = 0;
  atEnd_ = false;
  lineNumber_ = 0;
  error_ = 0;
}

int LogReader::Refill() {
  // The unread bytes go to the front and one read fills behind them.
  const std::size_t unread = end_ - begin_;
  if (begin_ != 0 && unread != 0) std::memmove(buffer_.get(), buffer_.get() + begin_, unread);
  begin_ = 0;
  end_ = unread;
  clearFrom_ = clearTo_ = 0;
  batched_ = false;  // its places were in the bytes moved
  ready_ = nullptr;
  cutLeft_ = 0;
  if (end_ == capacity_) {
    // Only a reader of whole lines gets here: one line fills the buffer.
    auto larger = std::make_unique_for_overwrite<char[]>(2 * capacity_);
    std::memcpy(larger.get(), buffer_.get(), end_);
    buffer_ = std::move(larger);
    capacity_ *= 2;
  }
  const ReadResult r = source_ != nullptr
                           ? source_->Read(buffer_.get() + end_, capacity_ - end_)
                           : ReadFromFile(file_, buffer_.get() + end_, capacity_ - end_);
  if (r.error != 0) {
    error_ = r.error;
    return r.error;
  }
  if (r.bytes == 0)
    atEnd_ = true;
  else
    end_ += r.bytes;
  return 0;
}

ReadStatus LogReader::CutNext(LogLine& line) {
  const ReadStatus end = AtEnd();
  if (end != ReadStatus::kLineFollows) return end;
  for (;;) {
    const std::string_view data(buffer_.get() + begin_, end_ - begin_);
    const std::size_t clear = clearFrom_ == begin_ && clearTo_ > begin_ ? clearTo_ - begin_ : 0;
    const LineCut cut = CutLine(data, atEnd_, maxLineLength_, clear, ends_);
    if (!cut.needMore) {
      line.text = data.substr(0, cut.length);
      line.number = ++lineNumber_;
      line.callEnd = false;
      begin_ += cut.consumed;
      return ReadStatus::kLine;
    }
    // No byte at hand ends the line, but maybe the last: the search after
    // the refill begins there, so a long line is searched once.
    const std::size_t searched = data.empty() ? 0 : data.size() - 1;
    if (Refill() != 0) return ReadStatus::kLineFailed;
    clearFrom_ = begin_;
    clearTo_ = begin_ + searched;
  }
}
