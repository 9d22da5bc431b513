#include "report/totals.h"

#include "statement/format.h"

void AppendAmount(std::string& out, double amount) { AppendCost(out, amount, 0, 2); }

void DeviceTotals::Seen(std::uint8_t device) {
  const int slot = device - kFirstDevice;
  if (seen_[slot]) return;
  seen_[slot] = true;
  records_[slot].device = device;
}

void DeviceTotals::Add(const CallRecord& call, double amount) {
  Seen(call.device);
  DeviceRecord& record = records_[call.device - kFirstDevice];
  record.deviceName = call.deviceName;
  record.totalCost += amount;
  record.totalDuration += call.duration;
  record.callCount += 1;
}

const DeviceRecord* DeviceTotals::Find(int device) const {
  if (!IsTableDevice(device) || !seen_[device - kFirstDevice]) return nullptr;
  return &records_[device - kFirstDevice];
}

Tally DeviceTotals::Grand() const {
  Tally total;
  for (int device = kFirstDevice; device <= kLastDevice; ++device) {
    const DeviceRecord* record = Find(device);
    if (record == nullptr) continue;
    total.calls += record->callCount;
    total.cost += record->totalCost;
    total.seconds += record->totalDuration;
  }
  return total;
}
