#ifndef KOSTBUCH_PLATFORM_MEMORY_H_
#define KOSTBUCH_PLATFORM_MEMORY_H_

#include <cstddef>

/// One large block for the call store. Where the system offers large pages
/// for it they are asked for, so filling the store costs few page faults.

/// A block of `size` bytes, or null when the system refuses it. Its pages
/// become resident only when touched.
std::byte* ReserveMemory(std::size_t size);

/// Gives back a block from ReserveMemory (null is ignored).
void ReleaseMemory(std::byte* block, std::size_t size);

#endif  // KOSTBUCH_PLATFORM_MEMORY_H_
