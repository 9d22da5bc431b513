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
  [[gnu::always_inline]] char* Room(std::size_t most) {
    if (static_cast<std::size_t>(end_ - next_) < most) [[unlikely]] Grow(most);
    return next_;
  }
  /// Where the next row begins: the rows of a run are written one behind
  /// the other from here, each in the room RoomAt gives, and kept by one
  /// Add behind the last.
  char* Next() const { return next_; }
  /// Room for at most `most` bytes at `at`, the end of the rows written
  /// since Next; the place where those rows continue, `at` unless the
  /// block had to grow (which keeps them).
  [[gnu::always_inline]] char* RoomAt(char* at, std::size_t most) {
    if (static_cast<std::size_t>(end_ - at) < most) [[unlikely]] {
      next_ = at;
      Grow(most);
      return next_;
    }
    return at;
  }
  /// Keeps the row written at Room's pointer up to `end`.
  void Add(const char* end) {
    next_ += end - next_;
    if (static_cast<std::size_t>(next_ - bytes_.data()) >= ReportOutput::kSpillSize) Flush();
  }
  /// Writes the rows kept out.
  void Flush() {
    out_.WriteBlock(std::string_view(bytes_.data(), static_cast<std::size_t>(next_ - bytes_.data())));
    next_ = bytes_.data();
  }

 private:
  // Out of line: it runs a few times a run, and inlined it kept Room from
  // being inlined.
  [[gnu::noinline]] void Grow(std::size_t most) {
    const auto used = static_cast<std::size_t>(next_ - bytes_.data());
    bytes_.resize(used + most);
    next_ = bytes_.data() + used;
    end_ = bytes_.data() + bytes_.size();
  }

  ReportOutput& out_;
  std::vector<char> bytes_;  // grows to a block and a row, and stays
  // Where the next row begins and where the room ends: the two that each
  // row needs, kept as places.
  char* next_ = nullptr;
  char* end_ = nullptr;
};

#endif  // KOSTBUCH_REPORT_ROWS_H_
