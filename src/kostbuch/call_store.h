#ifndef KOSTBUCH_KOSTBUCH_CALL_STORE_H_
#define KOSTBUCH_KOSTBUCH_CALL_STORE_H_

#include <cstdint>

#include "kostbuch/run_state.h"
#include "log/records.h"

/// Gives device `device` (21..28) its record if its slot is empty.
/// Returns false, changing nothing, when the store has no room for it or the
/// number has no slot.
bool EnsureDeviceRecord(RunState& state, std::uint8_t device);

/// Takes ownership of `call` (from the store, filled, `next` null as
/// AllocateCall and ParseCallFields leave it; its device has a record):
/// drops it when skipZeroCost is set and its cost is zero (-0 included),
/// else adds it to its device's totals and appends it to its list.
void FileCall(RunState& state, CallRecord* call);

/// Frees every record and empties all slots.
void ReleaseStore(RunState& state);

#endif  // KOSTBUCH_KOSTBUCH_CALL_STORE_H_
