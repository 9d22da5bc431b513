#include "kostbuch/store.h"

#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

#include "platform/memory.h"

namespace {

// Records are carved from the block in multiples of 16 bytes, so each one
// is aligned for any of its fields.
constexpr std::size_t RoundUp(std::size_t n) { return (n + 15) & ~std::size_t{15}; }
constexpr std::size_t kCallBytes = RoundUp(sizeof(CallRecord));
constexpr std::size_t kDeviceBytes = RoundUp(sizeof(DeviceRecord));
static_assert(sizeof(FreeBlock) <= kCallBytes && sizeof(FreeBlock) <= kDeviceBytes);
// AllocateUnsetCall's record begins its life with the bytes under it, which
// only a type of implicit lifetime does.
static_assert(std::is_aggregate_v<CallRecord> && std::is_trivially_destructible_v<CallRecord>);

void* Take(Store& store, FreeBlock** freeList, std::size_t bytes) {
  void* place = nullptr;
  if (freeList != nullptr && *freeList != nullptr) {
    place = *freeList;
    *freeList = (*freeList)->next;
  } else if (store.capacity - store.top >= bytes) {
    place = store.block.bytes + store.top;
    store.top += bytes;
  } else {
    return nullptr;
  }
  store.used += bytes;
  // The callers construct their record in place, every field set.
  return place;
}

}  // namespace

StoreBlock::StoreBlock(StoreBlock&& other) noexcept
    : bytes(std::exchange(other.bytes, nullptr)),
      size(std::exchange(other.size, 0)) {}

StoreBlock& StoreBlock::operator=(StoreBlock&& other) noexcept {
  if (this != &other) {
    ReleaseMemory(bytes, size);
    bytes = std::exchange(other.bytes, nullptr);
    size = std::exchange(other.size, 0);
  }
  return *this;
}

StoreBlock::~StoreBlock() { ReleaseMemory(bytes, size); }

void ReserveStore(Store& store, std::size_t capacity) {
  StoreBlock block;
  block.bytes = ReserveMemory(capacity);
  block.size = block.bytes != nullptr ? capacity : 0;
  store.block = std::move(block);
  store.capacity = store.block.size;
  EmptyStore(store);
}

void EmptyStore(Store& store) {
  store.top = 0;
  store.used = 0;
  store.freeCalls = nullptr;
}

std::size_t StoreFreeBytes(const Store& store) {
  return store.capacity - store.used;
}

CallRecord* AllocateCall(Store& store) {
  void* place = Take(store, &store.freeCalls, kCallBytes);
  return place == nullptr ? nullptr : new (place) CallRecord{};
}

CallRecord* AllocateUnsetCall(Store& store) {
  void* place = Take(store, &store.freeCalls, kCallBytes);
  if (place == nullptr) return nullptr;
  // An array of bytes begun in the room holds the record (a plain aggregate)
  // without a constructor writing fields the caller writes again.
  return std::launder(reinterpret_cast<CallRecord*>(new (place) std::byte[kCallBytes]));
}

DeviceRecord* AllocateDevice(Store& store) {
  void* place = Take(store, nullptr, kDeviceBytes);
  return place == nullptr ? nullptr : new (place) DeviceRecord{};
}

void FreeCall(Store& store, CallRecord* call) {
  auto* block = reinterpret_cast<FreeBlock*>(call);
  block->next = store.freeCalls;
  store.freeCalls = block;
  store.used -= kCallBytes;
}
