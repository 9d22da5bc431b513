#include "report/kept_calls.h"

#include <cstring>

KeptCall::KeptCall(const CallRecord& record, std::int64_t amount, bool printable)
    : amount_(amount),
      duration_(record.duration),
      units_(record.units) {
  static_assert(sizeof texts_ >= kNumberAt + 16 && kTimeAt + 8 <= sizeof texts_, "words are read at each text");
  std::memcpy(texts_ + kDateAt, record.date.bytes, sizeof CallRecord::date.bytes);
  std::memcpy(texts_ + kTimeAt, record.time.bytes, sizeof CallRecord::time.bytes);
  std::memcpy(texts_ + kNumberAt, record.number.bytes, sizeof CallRecord::number.bytes);
  shape_ = static_cast<std::uint16_t>(record.date.size | record.time.size << 4 | record.number.size << 8 |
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
