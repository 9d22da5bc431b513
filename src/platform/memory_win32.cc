/*
 * Blocks come straight from VirtualAlloc, reserved and committed in one call.
 */
#include <windows.h>

#include "platform/memory.h"

std::byte* ReserveMemory(std::size_t size) {
  return static_cast<std::byte*>(
      VirtualAlloc(nullptr, size, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
}

void ReleaseMemory(std::byte* block, std::size_t) {
  // MEM_RELEASE requires size 0 and frees the whole reservation.
  if (block != nullptr) VirtualFree(block, 0, MEM_RELEASE);
}
