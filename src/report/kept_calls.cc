#include "report/kept_calls.h"

#include <cstring>

#include "log/bytes.h"

namespace {

// The bytes of a word below `size` (0 to 8) kept, the others set to blanks.
std::uint64_t BlankedBehind(std::uint64_t word, std::size_t size) {
  const std::uint64_t keep = size >= 8 ? ~std::uint64_t{0} : (std::uint64_t{1} << (8 * size)) - 1;
  return (word & keep) | (0x2020202020202020u & ~keep);
}

// Whether a word has a byte outside 0x20 to 0x7E: the high bit of a byte
// is set where it is 0x80 or above, below 0x20 or 0x7F; a borrow or carry
// between bytes comes only from such a byte.
bool Unprintable(std::uint64_t word) {
  constexpr std::uint64_t kOnes = 0x0101010101010101u, kHighs = 0x8080808080808080u;
  return ((word | (word - kOnes * 0x20) | (word + kOnes)) & kHighs) != 0;
}

}  // namespace

KeptCall::KeptCall(const CallRecord& record, std::int64_t amount)
    : dateSize_(record.date.size),
      timeSize_(record.time.size),
      numberSize_(record.number.size),
      amount_(amount),
      duration_(record.duration),
      units_(record.units) {
  static_assert(sizeof texts_ >= kNumberAt + 16 && kTimeAt + 8 <= sizeof texts_, "words are read at each text");
  std::memcpy(texts_ + kDateAt, record.date.bytes, sizeof CallRecord::date.bytes);
  std::memcpy(texts_ + kTimeAt, record.time.bytes, sizeof CallRecord::time.bytes);
  std::memcpy(texts_ + kNumberAt, record.number.bytes, sizeof CallRecord::number.bytes);
  // The date's word reaches into the time: only its own bytes count.
  printable_ = !Unprintable(BlankedBehind(Load8(texts_ + kDateAt), dateSize_)) &&
               !Unprintable(BlankedBehind(Load8(texts_ + kTimeAt), timeSize_)) &&
               !Unprintable(BlankedBehind(Load8(texts_ + kNumberAt), numberSize_)) &&
               !Unprintable(BlankedBehind(Load8(texts_ + kNumberAt + 8), numberSize_ < 8 ? 0 : numberSize_ - 8u));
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
