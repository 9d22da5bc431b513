/*
 * One global record carries a simulated read error; reads of the bound file draw down its byte
 * budget, and the error is returned once that reaches zero.
 */
#include "platform/read_failure.h"

#include <algorithm>
#include <cstdint>

namespace {

struct ReadFailure {
  bool armed = false;
  std::intptr_t file = -1;
  std::size_t bytesLeft = 0;
  int error = 0;
};
ReadFailure g_read_failure;

bool Bound(FileHandle file) {
  return g_read_failure.file >= 0 && file.value == g_read_failure.file;
}

}  // namespace

void InjectReadFailureForTesting(std::size_t afterBytes, int error) {
  g_read_failure = {true, -1, afterBytes, error};
}

void BindReadFailure(FileHandle file) {
  if (!g_read_failure.armed) return;
  g_read_failure.armed = false;
  g_read_failure.file = file.value;
}

int LimitRead(FileHandle file, std::size_t& size) {
  if (!Bound(file)) return 0;
  if (g_read_failure.bytesLeft == 0) return g_read_failure.error;
  // With 10 bytes left, a read of 64 is cut to 10; once CountRead subtracts those, the next call
  // returns the error.
  size = std::min(size, g_read_failure.bytesLeft);
  return 0;
}

void CountRead(FileHandle file, std::size_t bytes) {
  // Cannot wrap below zero while LimitRead capped the read first.
  if (Bound(file)) g_read_failure.bytesLeft -= bytes;
}

void UnbindReadFailure(FileHandle file) {
  if (Bound(file)) g_read_failure.file = -1;
}
