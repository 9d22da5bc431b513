#include "report/kept_calls.h"

#include <cstring>

#include "log/bytes.h"

namespace {

// The high bit of each of the lowest `size` bytes of a word, for sizes 0 to 8.
constexpr std::uint64_t kHighsBelow[9] = {
    0, 0x80, 0x8080, 0x808080, 0x80808080, 0x8080808080, 0x808080808080, 0x80808080808080,
    0x8080808080808080u};

// The high bits of the first `size` bytes of `word` that lie outside 0x20
// to 0x7E: the high bit of a byte is set where it is 0x80 or above, below
// 0x20 or 0x7F. A borrow or carry between bytes comes only from such a
// byte and goes only to the bytes above it, so bytes behind the size
// change nothing below it.
std::uint64_t Unprintable(std::uint64_t word, std::size_t size) {
  constexpr std::uint64_t kOnes = 0x0101010101010101u;
  return (word | (word - kOnes * 0x20) | (word + kOnes)) & kHighsBelow[size];
}

}  // namespace

KeptCall::KeptCall(const CallRecord& record, std::int64_t amount)
    : amount_(amount),
      duration_(record.duration),
      units_(record.units) {
  static_assert(sizeof texts_ >= kNumberAt + 16 && kTimeAt + 8 <= sizeof texts_, "words are read at each text");
  std::memcpy(texts_ + kDateAt, record.date.bytes, sizeof CallRecord::date.bytes);
  std::memcpy(texts_ + kTimeAt, record.time.bytes, sizeof CallRecord::time.bytes);
  std::memcpy(texts_ + kNumberAt, record.number.bytes, sizeof CallRecord::number.bytes);
  // The date's word reaches into the time: only its own bytes count.
  const std::size_t number = record.number.size;
  const bool printable = (Unprintable(Load8(texts_ + kDateAt), record.date.size) |
                          Unprintable(Load8(texts_ + kTimeAt), record.time.size) |
                          Unprintable(Load8(texts_ + kNumberAt), number < 8 ? number : 8) |
                          Unprintable(Load8(texts_ + kNumberAt + 8), number < 8 ? 0 : number - 8)) == 0;
  shape_ = static_cast<std::uint16_t>(record.date.size | record.time.size << 4 | number << 8 |
                                      (printable ? kPrintable : 0));
}

CallRecord KeptCall::Record() const {
  CallRecord record;
  SetText(record.date, Date());
  SetText(record.time, Time());
  SetText(record.number, Number());
  record.duration = duration_;
  record.units = units_;
  return record;
}

void KeptCalls::NewBlock() {
  // A block's pages are taken only as its calls are written.
  blocks_.push_back(std::make_unique_for_overwrite<KeptCall[]>(kBlock));
  next_ = blocks_.back().get();
  blockEnd_ = next_ + kBlock;
}
