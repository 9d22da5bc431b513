/*
 * Sends buffered report text to one handle; toFile_ marks a replacement still pending, which
 * Finish clears before it commits or abandons, so the destructor's Abandon then finds nothing to
 * undo.
 */
#include "report/output.h"

#include "platform/standard_handles.h"

ReportOutput::~ReportOutput() { Abandon(); }

void ReportOutput::UseStandardOutput() {
  file_ = StandardOutputHandle();
  toFile_ = false;
}

int ReportOutput::OpenFile(std::string_view path) {
  const int error = BeginExactReplacement(path, replacement_);
  if (error != 0) return error;
  file_ = replacement_.file;
  toFile_ = true;
  held_ = false;
  return 0;
}

void ReportOutput::WriteOut() {
  if (error_ == 0 && !buffer_.empty()) error_ = WriteToFile(file_, buffer_.data(), buffer_.size());
  // Cleared after a failure too: later writes are skipped, and the text would only pile up.
  buffer_.clear();
}

void ReportOutput::WriteBlock(std::string_view block) {
  if (held_) {
    buffer_ += block;
    return;
  }
  // Text gathered earlier must go out first to keep the order.
  WriteOut();
  if (error_ == 0 && !block.empty()) error_ = WriteToFile(file_, block.data(), block.size());
}

int ReportOutput::Finish() {
  WriteOut();
  if (!toFile_) return error_;
  toFile_ = false;
  if (error_ != 0) {
    AbandonReplacement(replacement_);
    return error_;
  }
  return CommitReplacement(replacement_);
}

void ReportOutput::Abandon() {
  buffer_.clear();
  if (toFile_) AbandonReplacement(replacement_);
  toFile_ = false;
}
