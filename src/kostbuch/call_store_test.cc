/*
 * Tests how calls are filed into per-device lists and how the store behind them hands out room.
 * The fixture reserves a 1 MiB store before a test body runs, and File then makes the device's
 * record, takes a call from the store, fills it, hands it over and checks the lists and totals of
 * all devices again. Two of the plain store tests instead fill a 4096-byte store until it refuses
 * another record.
 */
#include "kostbuch/call_store.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "kostbuch/run_state.h"
#include "kostbuch/store.h"

namespace {

struct Call {
  int device;
  double cost;
  int duration;
  const char* name;
};

// Checks what must hold after every filing: list and totals agree, the list
// ends at lastCall, every call sits in its own device's list.
void ExpectInvariants(const RunState& state) {
  for (int slot = 0; slot < kDeviceSlots; ++slot) {
    const DeviceRecord* record = state.devices[slot];
    if (record == nullptr) continue;
    // Slot 0 belongs to device 21 and slot 7 to device 28, so the number in the record must match
    // its place in the array.
    EXPECT_EQ(record->device, kFirstDevice + slot);
    // Both null or both set: FileCall looks at lastCall alone to decide whether the list is empty.
    EXPECT_EQ(record->firstCall == nullptr, record->lastCall == nullptr);
    int count = 0;
    double cost = 0;
    std::int64_t duration = 0;
    const CallRecord* last = nullptr;
    for (const CallRecord* c = record->firstCall; c != nullptr; c = c->next) {
      EXPECT_EQ(c->device, record->device);
      ++count;
      cost += c->cost;
      duration += c->duration;
      last = c;
    }
    EXPECT_EQ(last, record->lastCall);
    EXPECT_EQ(count, record->callCount);
    // Comparing doubles exactly works here because the loop adds the costs in list order, the same
    // order in which FileCall added them to the total.
    EXPECT_EQ(cost, record->totalCost);
    EXPECT_EQ(duration, record->totalDuration);
  }
}

// A failed ASSERT returns from this helper only, so the calling test goes on after it.
void File(RunState& state, const Call& call) {
  ASSERT_TRUE(EnsureDeviceRecord(state, static_cast<std::uint8_t>(call.device)));
  CallRecord* record = AllocateCall(state.store);
  ASSERT_NE(record, nullptr);
  record->device = static_cast<std::uint8_t>(call.device);
  record->cost = call.cost;
  record->duration = call.duration;
  SetText(record->deviceName, call.name);
  // The record must not be touched after this call: with skipZeroCost set and a cost of zero it
  // has already gone back to the store.
  FileCall(state, record);
  ExpectInvariants(state);
}

struct CallStoreTest : testing::Test {
  void SetUp() override { ReserveStore(state.store, 1 << 20); }
  RunState state;
};

TEST_F(CallStoreTest, SeparatesInterleavedDevicesAndKeepsLogOrder) {
  // Device 21 gets three calls and 23 two, mixed with each other, while 28 uses the last slot. Two
  // calls of 21 are identical and must both stay.
  const std::vector<Call> calls = {
      {23, 1.5, 10, "Fax"},    {21, 0.24, 95, "A"}, {23, 0.12, 5, "Fax"},
      {21, 0.24, 95, "A"},     {28, 0, 1, "Z"},     {21, 3.0, 60, "Flur"}};
  for (const Call& c : calls) File(state, c);

  const DeviceRecord* d21 = state.devices[0];
  ASSERT_NE(d21, nullptr);
  std::vector<double> costs;
  for (const CallRecord* c = d21->firstCall; c; c = c->next) costs.push_back(c->cost);
  EXPECT_EQ(costs, (std::vector<double>{0.24, 0.24, 3.0}));  // duplicates kept
  EXPECT_EQ(TextView(d21->deviceName), "Flur");  // the latest name wins
  EXPECT_EQ(state.devices[2]->callCount, 2);
  EXPECT_EQ(state.devices[7]->callCount, 1);
  EXPECT_EQ(state.devices[1], nullptr);
}

TEST_F(CallStoreTest, ZeroCostFilterDropsExactZerosOnly) {
  state.skipZeroCost = true;
  const std::size_t freeBefore = StoreFreeBytes(state.store);
  File(state, {22, 0.0, 40, "Fax"});
  File(state, {22, -0.0, 40, "Fax"});
  const DeviceRecord* d22 = state.devices[1];
  // File makes the device record before FileCall drops the call, so the record exists with nothing
  // in it, not even a name.
  ASSERT_NE(d22, nullptr);  // the device keeps its record
  EXPECT_EQ(d22->callCount, 0);
  EXPECT_EQ(d22->firstCall, nullptr);
  EXPECT_EQ(TextView(d22->deviceName), "");
  EXPECT_EQ(d22->totalDuration, 0);
  // Only the device record holds room; the dropped calls gave theirs back.
  const std::size_t deviceRoom = freeBefore - StoreFreeBytes(state.store);
  EXPECT_LT(deviceRoom, 2 * sizeof(DeviceRecord));

  File(state, {22, 0.01, 3, "Fax"});
  // A negative cost is not zero and passes the filter. d22 still points to the same record, since
  // the slot was already filled.
  File(state, {22, -0.01, 3, "Fax"});
  EXPECT_EQ(d22->callCount, 2);
}

TEST_F(CallStoreTest, ZeroCostCallsCountWithoutFilter) {
  File(state, {24, 0.0, 40, "T"});
  EXPECT_EQ(state.devices[3]->callCount, 1);
}

TEST_F(CallStoreTest, LengthSumsDoNotWrapAt32Bits) {
  // Two calls of 2147483647, the largest 32-bit int, add up to 4294967294, which a 32-bit signed
  // sum could not hold.
  File(state, {21, 1, 2147483647, "A"});
  File(state, {21, 1, 2147483647, "A"});
  EXPECT_EQ(state.devices[0]->totalDuration, 4294967294LL);
}

TEST_F(CallStoreTest, NoSlotOutsideTheDeviceRange) {
  // 20 and 29 lie just outside 21..28; 0 and 255 are the ends of what the 8-bit device number can
  // hold.
  for (int device : {0, 20, 29, 255}) {
    EXPECT_FALSE(EnsureDeviceRecord(state, static_cast<std::uint8_t>(device)));
  }
  for (const DeviceRecord* slot : state.devices) EXPECT_EQ(slot, nullptr);
}

TEST_F(CallStoreTest, ReleaseEmptiesEverySlotAndGivesAllRoomBack) {
  const std::size_t freeEmpty = StoreFreeBytes(state.store);
  ReleaseStore(state);  // on an empty store: nothing happens
  EXPECT_EQ(StoreFreeBytes(state.store), freeEmpty);
  // i % 8 runs through all eight devices: 21 to 24 get 13 calls each and 25 to 28 get 12, so no
  // slot is empty before the release.
  for (int i = 0; i < 100; ++i) File(state, {21 + i % 8, 0.5, i, "X"});
  EXPECT_LT(StoreFreeBytes(state.store), freeEmpty);
  ReleaseStore(state);
  for (const DeviceRecord* slot : state.devices) EXPECT_EQ(slot, nullptr);
  EXPECT_EQ(StoreFreeBytes(state.store), freeEmpty);
}

TEST(StoreTest, RunsOutWithoutOverrunningItsBlock) {
  Store store;
  ReserveStore(store, 4096);
  std::vector<CallRecord*> calls;
  while (CallRecord* c = AllocateCall(store)) {
    calls.push_back(c);
    ASSERT_LE(store.top, store.capacity);
  }
  ASSERT_FALSE(calls.empty());
  EXPECT_LT(StoreFreeBytes(store), 2 * sizeof(CallRecord));
  // A freed record is handed out again, zero-filled.
  calls.back()->cost = 7;
  FreeCall(store, calls.back());
  CallRecord* again = AllocateCall(store);
  EXPECT_EQ(again, calls.back());
  EXPECT_EQ(again->cost, 0);
}

TEST(StoreTest, UnsetCallsTakeTheSameRoom) {
  Store store;
  ReserveStore(store, 4096);
  std::vector<CallRecord*> calls;
  while (CallRecord* c = AllocateUnsetCall(store)) {
    calls.push_back(c);
    ASSERT_LE(store.top, store.capacity);
  }
  ASSERT_FALSE(calls.empty());
  // Once no unset call fits, a zero-filled one must not fit either, as both take the same room.
  EXPECT_EQ(AllocateCall(store), nullptr);
  EXPECT_LT(StoreFreeBytes(store), 2 * sizeof(CallRecord));
  // Freed, the room goes to the next record of either kind.
  const std::size_t full = StoreFreeBytes(store);
  FreeCall(store, calls.back());
  EXPECT_GT(StoreFreeBytes(store), full);
  EXPECT_EQ(AllocateUnsetCall(store), calls.back());
  EXPECT_EQ(StoreFreeBytes(store), full);
  // Frees the oldest record this time, so room is shown to be reused when it does not lie at the
  // end of the store.
  FreeCall(store, calls.front());
  CallRecord* zeroed = AllocateCall(store);
  EXPECT_EQ(zeroed, calls.front());
  // FileCall appends a call without clearing its next, so a reused record with an old link would
  // corrupt the device's list.
  EXPECT_EQ(zeroed->next, nullptr);
}

TEST(StoreTest, ClearRunStateKeepsTheReservation) {
  RunState state;
  ReserveStore(state.store, 1 << 16);
  state.inputPath = "X";
  state.skipZeroCost = true;
  ASSERT_TRUE(EnsureDeviceRecord(state, 21));
  ClearRunState(state);
  EXPECT_EQ(state.inputPath, "");
  EXPECT_FALSE(state.skipZeroCost);
  EXPECT_EQ(state.devices[0], nullptr);
  // All 65536 bytes are free again, the device record's room included, so the state can be used
  // for another run without a new ReserveStore.
  EXPECT_EQ(StoreFreeBytes(state.store), std::size_t{1} << 16);
  EXPECT_NE(AllocateCall(state.store), nullptr);
}

}  // namespace
