#ifndef KOSTBUCH_LOG_RECORDS_H_
#define KOSTBUCH_LOG_RECORDS_H_

#include <array>
#include <cstdint>

#include "log/text.h"

/// Device numbers that have a slot in the DeviceTable.
inline constexpr std::uint8_t kFirstDevice = 21;
inline constexpr std::uint8_t kLastDevice = 28;
inline constexpr int kDeviceSlots = kLastDevice - kFirstDevice + 1;

inline constexpr bool IsTableDevice(int device) {
  return device >= kFirstDevice && device <= kLastDevice;
}

/// One call, taken from one call-end line of the log.
struct CallRecord {
  std::uint8_t device = 0;
  FixedText<30> deviceName;
  FixedText<6> date;  // yymmdd
  FixedText<8> time;  // hh:mm:ss as the log writes it
  FixedText<16> number;
  double cost = 0;            // DM
  std::int32_t duration = 0;  // seconds
  std::int32_t units = 0;     // charge units; 0 for "keine Einheiten"
  CallRecord* next = nullptr;
};
// The units sit in the room the alignment of `next` leaves: a record is no
// larger for them, so the store holds as many calls.
static_assert(sizeof(CallRecord) <= 96, "a call record stays 96 bytes");

/// One device with its calls in log order and its running totals.
struct DeviceRecord {
  std::uint8_t device = 0;
  FixedText<30> deviceName;  // name on the latest stored call
  double totalCost = 0;
  std::int64_t totalDuration = 0;  // 64 bits: a 32-bit sum of lengths can wrap
  std::int32_t callCount = 0;
  CallRecord* firstCall = nullptr;
  CallRecord* lastCall = nullptr;
};

/// Slot d - 21 holds device d's record, or null.
using DeviceTable = std::array<DeviceRecord*, kDeviceSlots>;

#endif  // KOSTBUCH_LOG_RECORDS_H_
