/*
 * Makes transfers on one file fail at a chosen byte. Arm stores the byte budget and the error,
 * Bind ties them to the next file, Limit and Count spend the budget, and Unbind lets go of the
 * file. Reads and writes have one object each for the whole process.
 */
#include "platform/injected_failure.h"

#include <algorithm>

#include "platform/replace.h"

void InjectedFailure::Arm(std::size_t afterBytes, int error) {
  armed_ = true;
  // Ends a binding still in force, so the new budget is not spent on the old file.
  file_ = -1;
  bytesLeft_ = afterBytes;
  error_ = error;
}

void InjectedFailure::Bind(FileHandle file) {
  if (!armed_) return;
  armed_ = false;
  file_ = file.value;
}

int InjectedFailure::Limit(FileHandle file, std::size_t& size) {
  if (!IsBound(file)) return 0;
  // After Arm with 0 bytes the very first transfer ends here.
  if (bytesLeft_ == 0) return error_;
  size = std::min(size, bytesLeft_);
  return 0;
}

void InjectedFailure::Count(FileHandle file, std::size_t bytes) {
  // Cannot wrap below zero as long as Limit has cut the transfer to bytesLeft_ beforehand.
  if (IsBound(file)) bytesLeft_ -= bytes;
}

void InjectedFailure::Unbind(FileHandle file) {
  if (IsBound(file)) file_ = -1;
}

InjectedFailure& InjectedReadFailure() {
  static InjectedFailure failure;
  return failure;
}

InjectedFailure& InjectedWriteFailure() {
  static InjectedFailure failure;
  return failure;
}

void InjectReadFailureForTesting(std::size_t afterBytes, int error) {
  InjectedReadFailure().Arm(afterBytes, error);
}

void InjectWriteFailureForTesting(std::size_t afterBytes, int error) {
  InjectedWriteFailure().Arm(afterBytes, error);
}
