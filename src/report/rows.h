#ifndef KOSTBUCH_REPORT_ROWS_H_
#define KOSTBUCH_REPORT_ROWS_H_

#include <cstddef>
#include <string_view>
#include <vector>

#include "report/output.h"

/// Rows of the csv and json formats built in place, where their fields are
/// written (fields.h), and handed to the output without a copy per row.

/// A row built in place, to go to the output in one append.
class RowBuffer {
 public:
  /// Room for at most `most` bytes, where the row begins.
  char* Room(std::size_t most) {
    if (bytes_.size() < most) bytes_.resize(most);
    return bytes_.data();
  }
  /// The row up to `end`.
  std::string_view Row(const char* end) const {
    return std::string_view(bytes_.data(), static_cast<std::size_t>(end - bytes_.data()));
  }

 private:
  std::vector<char> bytes_;
};

/// Rows built in place one behind the other and written out in blocks of
/// the output's spill size: no append and no copy per row. Whoever writes
/// to out.text() too calls Flush first.
class RowBlock {
 public:
  explicit RowBlock(ReportOutput& out) : out_(out) {}
  /// Room for at most `most` bytes, where the next row begins.
  char* Room(std::size_t most) {
    if (bytes_.size() - used_ < most) bytes_.resize(used_ + most);
    return bytes_.data() + used_;
  }
  /// Keeps the row written at Room's pointer up to `end`.
  void Add(const char* end) {
    used_ = static_cast<std::size_t>(end - bytes_.data());
    if (used_ >= ReportOutput::kSpillSize) Flush();
  }
  /// Writes the rows kept out.
  void Flush() {
    out_.WriteBlock(std::string_view(bytes_.data(), used_));
    used_ = 0;
  }

 private:
  ReportOutput& out_;
  std::vector<char> bytes_;  // grows to a block and a row, and stays
  std::size_t used_ = 0;
};

#endif  // KOSTBUCH_REPORT_ROWS_H_
