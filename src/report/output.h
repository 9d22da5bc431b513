#ifndef KOSTBUCH_REPORT_OUTPUT_H_
#define KOSTBUCH_REPORT_OUTPUT_H_

#include <string>
#include <string_view>
#include <utility>

#include "platform/files.h"
#include "platform/replace.h"

/// Where a report goes: standard output, or a file that is written beside
/// its target and renamed into place only by Finish, so that a failed run
/// leaves no half report and keeps an older file. Writers append to text()
/// and call Spill now and then; the first failing write is kept and ends
/// every later one.
class ReportOutput {
 public:
  ReportOutput() = default;
  ~ReportOutput();  // abandons a file that was not finished
  ReportOutput(const ReportOutput&) = delete;
  ReportOutput& operator=(const ReportOutput&) = delete;

  void UseStandardOutput();
  /// Keeps everything written in memory until OpenFile: for a report whose
  /// file is known, and checked, only after the logs are read.
  void Hold() { held_ = true; }
  /// 0 or the system's code; the path is taken exactly as given.
  int OpenFile(std::string_view path);

  std::string& text() { return buffer_; }
  /// Writes the text out once enough of it has gathered.
  void Spill() {
    if (!held_ && buffer_.size() >= kSpillSize) WriteOut();
  }
  /// Writes the text gathered, then `block` as it stands, without a copy.
  void WriteBlock(std::string_view block);
  /// Writes the rest and puts the file in place: 0 or the system's code.
  int Finish();
  /// Drops what was written to a file; the target stays as it was.
  void Abandon();

  /// A writer that could not make its report says why (German, without
  /// the path); the run then abandons the output. The first reason stays.
  void Fail(std::string reason) {
    if (failure_.empty()) failure_ = std::move(reason);
  }
  const std::string& failure() const { return failure_; }

  /// The size of the text that Spill writes out.
  static constexpr std::size_t kSpillSize = 64 * 1024;

 private:
  void WriteOut();

  std::string buffer_;
  std::string failure_;
  FileHandle file_;
  Replacement replacement_;
  bool toFile_ = false;
  bool held_ = false;
  int error_ = 0;
};

#endif  // KOSTBUCH_REPORT_OUTPUT_H_
