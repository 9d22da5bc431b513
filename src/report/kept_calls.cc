/*
 * Packs a record into a KeptCall with one copy of 32 bytes, unpacks it again, and adds blocks for
 * KeptCalls. When blocks_ grows only the owning pointers move, so kept calls stay in place.
 */
#include "report/kept_calls.h"

#include <cstddef>
#include <cstring>

KeptCall::KeptCall(const CallRecord& record, std::int64_t amount, bool printable)
    : amount_(amount),
      duration_(record.duration),
      units_(record.units) {
  static_assert(offsetof(CallRecord, time) == offsetof(CallRecord, date.bytes) + kShapeAt &&
                    offsetof(CallRecord, number) == offsetof(CallRecord, date.bytes) + kNumberSizeAt &&
                    sizeof CallRecord::date.bytes == 6 && sizeof CallRecord::time.bytes == 8,
                "the texts stand in the record as they are kept");
  std::memcpy(texts_, reinterpret_cast<const char*>(&record) + offsetof(CallRecord, date.bytes), sizeof texts_);
  // Must follow the copy, which leaves the plain time size here. Sizes 8 and 6 give 0x68, or 0xE8
  // when printable.
  texts_[kShapeAt] = static_cast<char>(record.time.size | record.date.size << 4 | (printable ? kPrintable : 0));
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
