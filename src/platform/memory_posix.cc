#include <sys/mman.h>

#include "platform/memory.h"

std::byte* ReserveMemory(std::size_t size) {
  void* block = mmap(nullptr, size, PROT_READ | PROT_WRITE,
                     MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (block == MAP_FAILED) return nullptr;
#ifdef MADV_HUGEPAGE
  // Only a hint: without transparent huge pages the block works the same.
  madvise(block, size, MADV_HUGEPAGE);
#endif
  return static_cast<std::byte*>(block);
}

void ReleaseMemory(std::byte* block, std::size_t size) {
  if (block != nullptr) munmap(block, size);
}
