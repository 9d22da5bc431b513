#ifndef KOSTBUCH_REPORT_KEPT_LINES_H_
#define KOSTBUCH_REPORT_KEPT_LINES_H_

#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

/// Lines of a listing written as its calls come, kept until the report is
/// printed: each line is written once, in place, into blocks that are
/// never moved, so memory grows by the line and never by doubling.
class KeptLines {
 public:
  /// The largest room one line may ask for.
  static constexpr std::size_t kBlock = 64 * 1024;

  /// Room for at most `most` bytes (no more than kBlock), where the next
  /// line begins.
  char* Room(std::size_t most) {
    if (static_cast<std::size_t>(end_ - next_) < most) NewBlock();
    return next_;
  }
  /// Keeps the bytes written at Room's pointer up to `end`.
  void Add(char* end) { next_ = end; }

  /// The bytes kept, block by block, in the order they were added.
  std::vector<std::string_view> Blocks() const;

 private:
  void NewBlock();

  struct Block {
    std::unique_ptr<char[]> bytes;
    std::size_t used;  // of the last block: next_ tells
  };
  std::vector<Block> blocks_;
  char* next_ = nullptr;  // where the next line goes in the last block
  char* end_ = nullptr;   // the end of the last block
};

#endif  // KOSTBUCH_REPORT_KEPT_LINES_H_
