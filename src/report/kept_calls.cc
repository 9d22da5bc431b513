#include "report/kept_calls.h"

#include <cstring>

KeptCall::KeptCall(const CallRecord& record, std::int64_t amount)
    : dateSize_(record.date.size),
      timeSize_(record.time.size),
      numberSize_(record.number.size),
      amount_(amount),
      duration_(record.duration),
      units_(record.units) {
  std::memcpy(date_, record.date.bytes, sizeof date_);
  std::memcpy(time_, record.time.bytes, sizeof time_);
  std::memcpy(number_, record.number.bytes, sizeof number_);
}

CallRecord KeptCall::Record() const {
  CallRecord record;
  SetText(record.date, std::string_view(date_, dateSize_));
  SetText(record.time, std::string_view(time_, timeSize_));
  SetText(record.number, std::string_view(number_, numberSize_));
  record.duration = duration_;
  record.units = units_;
  return record;
}

void KeptCalls::Add(const CallRecord& record, std::int64_t amount) {
  // A block's pages are taken only as its calls are written.
  if (size_ % kBlock == 0) blocks_.push_back(std::make_unique_for_overwrite<KeptCall[]>(kBlock));
  blocks_.back()[size_ % kBlock] = KeptCall(record, amount);
  ++size_;
}
