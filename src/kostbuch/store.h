#ifndef KOSTBUCH_KOSTBUCH_STORE_H_
#define KOSTBUCH_KOSTBUCH_STORE_H_

#include <cstddef>
#include <cstdint>

#include "log/records.h"

/// The single store of 8 MiB from which every record comes. It is reserved
/// once and never grows; its free room is a constant-time query, and a freed
/// record's room is free again at once (it is reused by the next record of
/// its kind).
inline constexpr std::size_t kStoreSize = 8 * 1024 * 1024;

struct FreeBlock {
  FreeBlock* next;
};

struct StoreBlock {
  std::byte* bytes = nullptr;
  std::size_t size = 0;
  StoreBlock() = default;
  StoreBlock(const StoreBlock&) = delete;
  StoreBlock& operator=(const StoreBlock&) = delete;
  StoreBlock(StoreBlock&& other) noexcept;
  StoreBlock& operator=(StoreBlock&& other) noexcept;
  ~StoreBlock();
};

struct Store {
  StoreBlock block;
  std::size_t capacity = 0;
  std::size_t top = 0;   // bytes of the block handed out at least once
  std::size_t used = 0;  // bytes held by live records
  FreeBlock* freeCalls = nullptr;
};

/// Reserves the block (capacity bytes; tests may ask for less). A system
/// that refuses it leaves a store of capacity 0, which holds nothing.
void ReserveStore(Store& store, std::size_t capacity = kStoreSize);

/// Forgets every record at once; the block stays reserved.
void EmptyStore(Store& store);

/// Bytes of the store not held by live records.
std::size_t StoreFreeBytes(const Store& store);

/// Zero-filled records; null when the store has no room left. Device
/// records go only with the whole store (EmptyStore).
CallRecord* AllocateCall(Store& store);
/// A call record whose fields are all unset, for a caller that sets every
/// one, every byte of its texts included, before any is read (as
/// ParseCallFields does); null when the store has no room left.
CallRecord* AllocateUnsetCall(Store& store);
DeviceRecord* AllocateDevice(Store& store);
void FreeCall(Store& store, CallRecord* call);

#endif  // KOSTBUCH_KOSTBUCH_STORE_H_
