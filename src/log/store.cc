/*
 * Carves call and device records from one block. New places come from its top; returned ones go
 * onto a free list per record type and are reused first. `used` counts the bytes of live records
 * only.
 */
#include "log/store.h"

#include <cstring>
#include <new>

namespace {

// Records are carved from the block in multiples of 16 bytes, so each one
// is aligned for any of its fields.
constexpr std::size_t RoundUp(std::size_t n) { return (n + 15) & ~std::size_t{15}; }
constexpr std::size_t kCallBytes = RoundUp(sizeof(CallRecord));
// A 72-byte record would take (72 + 15) & ~15 = 80 bytes.
constexpr std::size_t kDeviceBytes = RoundUp(sizeof(DeviceRecord));
// A free place keeps its list link in its own bytes.
static_assert(sizeof(FreeBlock) <= kCallBytes && sizeof(FreeBlock) <= kDeviceBytes);

void* Take(Store& store, FreeBlock*& free_list, std::size_t bytes) {
  void* place = nullptr;
  if (free_list != nullptr) {
    place = free_list;
    free_list = free_list->next;
  } else if (store.capacity - store.top >= bytes) {
    place = store.block.get() + store.top;
    store.top += bytes;
  } else {
    return nullptr;
  }
  store.used += bytes;
  std::memset(place, 0, bytes);
  return place;
}

void Give(Store& store, FreeBlock*& free_list, void* place, std::size_t bytes) {
  auto* block = static_cast<FreeBlock*>(place);
  block->next = free_list;
  free_list = block;
  store.used -= bytes;
}

}  // namespace

void ReserveStore(Store& store, std::size_t capacity) {
  store.block.reset(new std::byte[capacity]);
  store.capacity = capacity;
  // The free lists may still point into the replaced block.
  EmptyStore(store);
}

// Every record pointer handed out before becomes invalid; the block stays allocated.
void EmptyStore(Store& store) {
  store.top = 0;
  store.used = 0;
  store.freeCalls = nullptr;
  store.freeDevices = nullptr;
}

std::size_t StoreFreeBytes(const Store& store) {
  // Includes places on both free lists, though each serves only its own record type.
  return store.capacity - store.used;
}

CallRecord* AllocateCall(Store& store) {
  void* place = Take(store, store.freeCalls, kCallBytes);
  return place == nullptr ? nullptr : new (place) CallRecord{};
}

DeviceRecord* AllocateDevice(Store& store) {
  void* place = Take(store, store.freeDevices, kDeviceBytes);
  return place == nullptr ? nullptr : new (place) DeviceRecord{};
}

void FreeCall(Store& store, CallRecord* call) {
  Give(store, store.freeCalls, call, kCallBytes);
}

void FreeDevice(Store& store, DeviceRecord* device) {
  Give(store, store.freeDevices, device, kDeviceBytes);
}
