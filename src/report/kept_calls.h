#ifndef KOSTBUCH_REPORT_KEPT_CALLS_H_
#define KOSTBUCH_REPORT_KEPT_CALLS_H_

#include <bit>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <span>
#include <string_view>
#include <vector>

#include "log/records.h"

/// The calls a listing keeps until it is printed, 48 bytes each: the texts
/// it prints as the log gives them, the amount, length and units. They are
/// held in blocks that are never moved, so memory grows by the call and
/// never by doubling.

/// One call kept: date, time and number as stored, and an amount (cents,
/// or the bits of the logged cost in DM for a listing that shows it).
class KeptCall {
 public:
  KeptCall() = default;
  /// `printable`: the keeper vouches that date, time and number are
  /// printable ASCII (0x20 to 0x7E), which a terminal shows as they stand.
  KeptCall(const CallRecord& record, std::int64_t amount, bool printable = false);
  /// The call as a record: date, time, number, length and units; no
  /// device, name or cost.
  CallRecord Record() const;
  std::int64_t Cents() const { return amount_; }
  double Cost() const { return std::bit_cast<double>(amount_); }
  static std::int64_t CostBits(double cost) { return std::bit_cast<std::int64_t>(cost); }
  std::string_view Date() const { return std::string_view(texts_ + kDateAt, Shape() >> 4 & 7); }
  std::string_view Time() const { return std::string_view(texts_ + kTimeAt, Shape() & 15); }
  std::string_view Number() const {
    return std::string_view(texts_ + kNumberAt, static_cast<unsigned char>(texts_[kNumberSizeAt]));
  }
  /// The date's place with its six bytes and two behind them.
  const char* DateBytes() const { return texts_ + kDateAt; }
  /// The time's place with all its eight bytes, the number's with its
  /// sixteen: for copies of fixed size (bytes behind a text's size are
  /// left from the log).
  const char* TimeBytes() const { return texts_ + kTimeAt; }
  const char* NumberBytes() const { return texts_ + kNumberAt; }
  std::int32_t Duration() const { return duration_; }
  std::int32_t Units() const { return units_; }
  /// Whether the keeper vouched for printable texts.
  bool Printable() const { return (Shape() & kPrintable) != 0; }
  /// Printable() with a date of six bytes, in one test.
  bool PrintableWithSixByteDate() const { return (Shape() & 0xF0) == (kPrintable | 6u << 4); }

 private:
  // The record's bytes from the date's on to the number's last, as they
  // stand in it: the date's six, the time's size and eight, the number's
  // size and sixteen. One copy of 32 bytes keeps them.
  static constexpr std::size_t kDateAt = 0;
  static constexpr std::size_t kShapeAt = kDateAt + sizeof CallRecord::date.bytes;
  static constexpr std::size_t kTimeAt = kShapeAt + 1;
  static constexpr std::size_t kNumberSizeAt = kTimeAt + sizeof CallRecord::time.bytes;
  static constexpr std::size_t kNumberAt = kNumberSizeAt + 1;
  // The time's size byte holds the date's size in bits 4-6 as well, and
  // kPrintable.
  static constexpr unsigned kPrintable = 0x80;
  unsigned Shape() const { return static_cast<unsigned char>(texts_[kShapeAt]); }

  char texts_[kNumberAt + sizeof CallRecord::number.bytes];
  std::int64_t amount_;
  std::int32_t duration_;
  std::int32_t units_;
};
static_assert(sizeof(KeptCall) <= 48, "a kept call stays 48 bytes");

/// Calls in the order they were added.
class KeptCalls {
 public:
  void Add(const CallRecord& record, std::int64_t amount, bool printable = false) {
    if (next_ == blockEnd_) NewBlock();
    new (next_++) KeptCall(record, amount, printable);
    ++size_;
  }
  std::size_t size() const { return size_; }

  class Iterator {
   public:
    Iterator() = default;
    explicit Iterator(const KeptCalls& calls)
        : block_(calls.blocks_.data()),
          at_(block_->get()),
          blockEnd_(at_ + kBlock),
          left_(calls.size_) {}
    const KeptCall& operator*() const { return *at_; }
    Iterator& operator++() {
      --left_;
      if (++at_ == blockEnd_ && left_ != 0) {
        ++block_;
        at_ = block_->get();
        blockEnd_ = at_ + kBlock;
      }
      return *this;
    }
    bool operator!=(const Iterator& other) const { return left_ != other.left_; }

   private:
    const std::unique_ptr<KeptCall[]>* block_ = nullptr;
    const KeptCall* at_ = nullptr;
    const KeptCall* blockEnd_ = nullptr;
    std::size_t left_ = 0;  // calls from here to the end
  };
  Iterator begin() const { return size_ == 0 ? Iterator() : Iterator(*this); }
  Iterator end() const { return Iterator(); }

  /// piece(std::span<const KeptCall>) for the calls in order, in pieces of
  /// at most `most` calls (most > 0): a loop over a piece needs no test
  /// for the end of a block.
  template <typename Piece>
  void ForEachPiece(std::size_t most, Piece&& piece) const {
    std::size_t left = size_;
    for (std::size_t b = 0; left != 0; ++b) {
      const KeptCall* at = blocks_[b].get();
      std::size_t inBlock = left < kBlock ? left : kBlock;
      left -= inBlock;
      while (inBlock != 0) {
        const std::size_t n = inBlock < most ? inBlock : most;
        piece(std::span<const KeptCall>(at, n));
        at += n;
        inBlock -= n;
      }
    }
  }

 private:
  void NewBlock();

  // 4096 calls a block: 192 KiB, small beside a log worth keeping and
  // large enough that the list of blocks costs nothing per call.
  static constexpr std::size_t kBlock = 4096;
  std::vector<std::unique_ptr<KeptCall[]>> blocks_;
  KeptCall* next_ = nullptr;      // where the next call goes in the last block
  KeptCall* blockEnd_ = nullptr;  // the end of the last block
  std::size_t size_ = 0;
};

/// The calls of `kept` as records with their logged costs: a range for
/// the statement's sections (ComposeSection).
class KeptRecords {
 public:
  class Iterator {
   public:
    explicit Iterator(KeptCalls::Iterator at) : at_(at) {}
    CallRecord operator*() const {
      CallRecord record = (*at_).Record();
      record.cost = (*at_).Cost();
      return record;
    }
    Iterator& operator++() {
      ++at_;
      return *this;
    }
    bool operator!=(const Iterator& other) const { return at_ != other.at_; }

   private:
    KeptCalls::Iterator at_;
  };
  explicit KeptRecords(const KeptCalls& kept) : kept_(kept) {}
  Iterator begin() const { return Iterator(kept_.begin()); }
  Iterator end() const { return Iterator(kept_.end()); }

 private:
  const KeptCalls& kept_;
};

#endif  // KOSTBUCH_REPORT_KEPT_CALLS_H_
