/*
 * Adds blocks for KeptLines and lists their filled parts as views, which point into the blocks and
 * copy nothing.
 */
#include "report/kept_lines.h"

void KeptLines::NewBlock() {
  // Records the fill before next_ leaves the block; Blocks() relies on it for all but the last.
  if (!blocks_.empty()) blocks_.back().used = static_cast<std::size_t>(next_ - blocks_.back().bytes.get());
  // A block's pages are taken only as its lines are written.
  blocks_.push_back(Block{std::make_unique_for_overwrite<char[]>(kBlock), 0});
  next_ = blocks_.back().bytes.get();
  end_ = next_ + kBlock;
}

std::vector<std::string_view> KeptLines::Blocks() const {
  std::vector<std::string_view> blocks;
  for (const Block& block : blocks_) {
    const bool last = &block == &blocks_.back();
    const std::size_t used = last ? static_cast<std::size_t>(next_ - block.bytes.get()) : block.used;
    if (used != 0) blocks.emplace_back(block.bytes.get(), used);
  }
  return blocks;
}
