#include "kostbuch/call_store.h"

#include "kostbuch/store.h"

bool EnsureDeviceRecord(RunState& state, std::uint8_t device) {
  if (!IsTableDevice(device)) return false;
  DeviceRecord*& slot = state.devices[device - kFirstDevice];
  if (slot != nullptr) return true;
  DeviceRecord* record = AllocateDevice(state.store);
  if (record == nullptr) return false;
  record->device = device;
  slot = record;
  return true;
}

void FileCall(RunState& state, CallRecord* call) {
  // -0.0 == 0.0, so a negative zero is dropped as well.
  if (state.skipZeroCost && call->cost == 0) {
    FreeCall(state.store, call);
    return;
  }
  DeviceRecord& record = *state.devices[call->device - kFirstDevice];
  record.deviceName = call->deviceName;
  record.totalCost += call->cost;
  record.totalDuration += call->duration;
  record.callCount += 1;
  if (record.lastCall == nullptr) {
    record.firstCall = call;
  } else {
    record.lastCall->next = call;
  }
  record.lastCall = call;
}

void ReleaseStore(RunState& state) {
  // Every record lives in the store, so emptying it frees them all at once
  // instead of walking each list.
  for (DeviceRecord*& slot : state.devices) slot = nullptr;
  EmptyStore(state.store);
}
