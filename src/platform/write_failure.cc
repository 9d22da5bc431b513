/*
 * Keeps one injected write failure in a global: injecting arms it, the next file bound takes it,
 * and writes to that file use up its bytes until the file is closed.
 */
#include "platform/write_failure.h"

#include <algorithm>
#include <cstdint>

#include "platform/replace.h"

namespace {

struct WriteFailure {
  bool armed = false;
  std::intptr_t file = -1;
  std::size_t bytesLeft = 0;
  int error = 0;
};
WriteFailure g_write_failure;

bool Bound(FileHandle file) {
  return g_write_failure.file >= 0 && file.value == g_write_failure.file;
}

}  // namespace

void InjectWriteFailureForTesting(std::size_t afterBytes, int error) {
  g_write_failure = {true, -1, afterBytes, error};
}

void BindWriteFailure(FileHandle file) {
  if (!g_write_failure.armed) return;
  g_write_failure.armed = false;
  g_write_failure.file = file.value;
}

int LimitWrite(FileHandle file, std::size_t& size) {
  if (!Bound(file)) return 0;
  // With 5 bytes allowed, writes of 3 go through as 3, then 2, then report the error.
  if (g_write_failure.bytesLeft == 0) return g_write_failure.error;
  size = std::min(size, g_write_failure.bytesLeft);
  return 0;
}

void CountWrite(FileHandle file, std::size_t bytes) {
  // Must not exceed the size LimitWrite left, or the unsigned count wraps.
  if (Bound(file)) g_write_failure.bytesLeft -= bytes;
}

void UnbindWriteFailure(FileHandle file) {
  if (Bound(file)) g_write_failure.file = -1;
}
