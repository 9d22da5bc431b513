#ifndef KOSTBUCH_PLATFORM_INJECTED_FAILURE_H_
#define KOSTBUCH_PLATFORM_INJECTED_FAILURE_H_

#include <cstddef>
#include <cstdint>

#include "platform/files.h"

/// A read or write failure that tests inject (InjectReadFailureForTesting,
/// InjectWriteFailureForTesting), shared by the platform twins: armed, then
/// bound to the next file handed to Bind until that file is closed. The
/// twins call it around each read or write; with nothing armed it does
/// nothing.
class InjectedFailure {
 public:
  /// The reads or writes of the next file bound fail with `error` once
  /// `afterBytes` bytes have gone through.
  void Arm(std::size_t afterBytes, int error);

  /// Call after a file was opened: binds an armed failure to it.
  void Bind(FileHandle file);

  /// Call before a read or write of `size` bytes: returns the error to
  /// report instead, or 0 after cutting `size` to the bytes still allowed.
  int Limit(FileHandle file, std::size_t& size);

  /// Call after a read or write moved `bytes`.
  void Count(FileHandle file, std::size_t bytes);

  /// Call when a file is closed.
  void Unbind(FileHandle file);

 private:
  bool IsBound(FileHandle file) const { return file_ >= 0 && file.value == file_; }

  bool armed_ = false;
  std::intptr_t file_ = -1;
  std::size_t bytesLeft_ = 0;
  int error_ = 0;
};

/// The failure of the next file opened for reading.
InjectedFailure& InjectedReadFailure();

/// The failure of the next replacement's file.
InjectedFailure& InjectedWriteFailure();

#endif  // KOSTBUCH_PLATFORM_INJECTED_FAILURE_H_
