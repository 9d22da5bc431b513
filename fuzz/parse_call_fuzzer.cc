// ParseCallLine on any line: the call is filed as the reader files it, its
// fields come from the line and fit their records, and the statement's line
// builders take whatever it holds.
//
// Input: one byte (device 21 + b % 8; b & 0x80 drops calls without charge),
// then the line.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "kostbuch/call_store.h"
#include "kostbuch/read_log.h"
#include "kostbuch/run_state.h"
#include "kostbuch/store.h"
#include "log/parse.h"
#include "log/records.h"
#include "statement/listing.h"
#include "statement/summary.h"
#include "statement_text.h"
#include "../tests/statement_lines.h"

namespace {

template <std::size_t N>
bool SameText(const FixedText<N>& a, const FixedText<N>& b) {
  return TextView(a) == TextView(b);
}

// Every byte of the field, those behind a text's size included.
template <typename T>
bool SameBytes(const T& a, const T& b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

bool SameCost(double a, double b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

bool IsPartOf(std::string_view piece, std::string_view line) {
  return line.find(piece) != std::string_view::npos;
}

// A statement line starts in the margin; it breaks only where the line did.
void CheckBuiltLine(const std::string& built, std::string_view line) {
  FUZZ_CHECK(built.starts_with("    "));
  if (line.find_first_of("\r\n") == std::string_view::npos)
    FUZZ_CHECK(built.find_first_of("\r\n") == std::string::npos);
}

void CheckDeviceField(std::string_view line) {
  const DeviceFieldResult field = ParseDeviceField(line);
  const std::string_view raw = Columns(line, 21, 2);
  const std::string_view trimmed = TrimBlanks(raw);
  FUZZ_CHECK(field.errorPosition >= 0 && field.errorPosition <= 2);
  if (field.errorPosition != 0) FUZZ_CHECK(field.device == 0);
  if (raw.empty()) FUZZ_CHECK(field.device == 0 && field.errorPosition == 0);
  // Blanks alone are no number; else the position lies within what is left.
  if (!raw.empty() && trimmed.empty()) FUZZ_CHECK(field.errorPosition != 0);
  if (field.errorPosition != 0 && !trimmed.empty())
    FUZZ_CHECK(static_cast<std::size_t>(field.errorPosition) <= trimmed.size());
  // Decimal digits alone are the number itself.
  if (!trimmed.empty() && trimmed.find_first_not_of("0123456789") == std::string_view::npos) {
    FUZZ_CHECK(field.errorPosition == 0);
    FUZZ_CHECK(field.device == static_cast<std::uint8_t>(std::stoi(std::string(trimmed))));
  }
}

RunState& State() {
  static RunState* state = [] {
    auto* s = new RunState;
    ReserveStore(s->store);
    return s;
  }();
  return *state;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::uint8_t device = static_cast<std::uint8_t>(kFirstDevice + data[0] % kDeviceSlots);
  const bool skipZeroCost = (data[0] & 0x80) != 0;
  // The line in an allocation of its own size, so that a read beyond it is caught.
  const std::size_t n = size - 1;
  auto bytes = std::make_unique<char[]>(n == 0 ? 1 : n);
  if (n != 0) std::memcpy(bytes.get(), data + 1, n);
  const std::string_view line(bytes.get(), n);

  CheckDeviceField(line);

  RunState& state = State();
  ClearRunState(state);
  state.skipZeroCost = skipZeroCost;
  FUZZ_CHECK(EnsureDeviceRecord(state, device));
  const std::size_t usedBefore = state.store.used;

  ParseCallLine(state, line, device);

  CallRecord expected;
  ParseCallFields(line, device, expected);
  // The short way for usual lines gives what the field steps give.
  CallRecord stepwise;
  ParseCallFieldsStepwise(line, device, stepwise);
  FUZZ_CHECK(SameText(expected.deviceName, stepwise.deviceName));
  FUZZ_CHECK(SameText(expected.date, stepwise.date));
  FUZZ_CHECK(SameText(expected.time, stepwise.time));
  FUZZ_CHECK(SameText(expected.number, stepwise.number));
  FUZZ_CHECK(SameCost(expected.cost, stepwise.cost));
  FUZZ_CHECK(expected.duration == stepwise.duration);
  FUZZ_CHECK(expected.device == stepwise.device && expected.next == nullptr);
  // A record that comes with its fields unset gets every byte of them
  // written: parsed over other bytes, it equals the one parsed over zeros.
  CallRecord overBytes;
  std::memset(static_cast<void*>(&overBytes), 0xA5, sizeof overBytes);
  ParseCallFields(line, device, overBytes);
  FUZZ_CHECK(overBytes.device == expected.device && overBytes.next == nullptr);
  FUZZ_CHECK(SameBytes(overBytes.deviceName, expected.deviceName));
  FUZZ_CHECK(SameBytes(overBytes.date, expected.date));
  FUZZ_CHECK(SameBytes(overBytes.time, expected.time));
  FUZZ_CHECK(SameBytes(overBytes.number, expected.number));
  FUZZ_CHECK(SameCost(overBytes.cost, expected.cost));
  FUZZ_CHECK(overBytes.duration == expected.duration);
  const DeviceRecord& record = *state.devices[device - kFirstDevice];
  FUZZ_CHECK(record.device == device);
  FUZZ_CHECK(!std::isnan(expected.cost));

  // The fields come from the line.
  FUZZ_CHECK(TextView(expected.time) == Columns(line, 10, 8));
  FUZZ_CHECK(IsPartOf(TextView(expected.deviceName), line));
  FUZZ_CHECK(IsPartOf(TextView(expected.number), line));
  if (line.size() >= 8) {
    const std::string key = {line[6], line[7], line[3], line[4], line[0], line[1]};
    FUZZ_CHECK(TextView(expected.date) == key);
  }

  if (skipZeroCost && expected.cost == 0) {
    FUZZ_CHECK(record.callCount == 0 && record.firstCall == nullptr &&
               record.lastCall == nullptr);
    FUZZ_CHECK(state.store.used == usedBefore);
  } else {
    FUZZ_CHECK(state.store.used > usedBefore);
    FUZZ_CHECK(record.callCount == 1);
    FUZZ_CHECK(record.firstCall != nullptr && record.firstCall == record.lastCall);
    const CallRecord& call = *record.firstCall;
    FUZZ_CHECK(call.next == nullptr);
    FUZZ_CHECK(call.device == device);
    FUZZ_CHECK(SameText(call.deviceName, expected.deviceName));
    FUZZ_CHECK(SameText(call.date, expected.date));
    FUZZ_CHECK(SameText(call.time, expected.time));
    FUZZ_CHECK(SameText(call.number, expected.number));
    FUZZ_CHECK(SameCost(call.cost, expected.cost));
    FUZZ_CHECK(call.duration == expected.duration);
    FUZZ_CHECK(SameText(record.deviceName, call.deviceName));
    FUZZ_CHECK(SameCost(record.totalCost, 0.0 + call.cost));
    FUZZ_CHECK(record.totalDuration == call.duration);
    const std::string listed = ListingCallLine(1, call);
    CheckBuiltLine(listed, line);
    if (line.find_first_of("\r\n") == std::string_view::npos) {
      const std::vector<std::string_view> words = LastWords(listed, 2);
      FUZZ_CHECK(words[1] == PlainCost(call.cost));
      FUZZ_CHECK(words[0] == PlainDuration(call.duration));
    }
  }
  CheckBuiltLine(ListingHeading(record), line);
  CheckBuiltLine(ListingTotalLine(record), line);
  CheckBuiltLine(SummaryDeviceLine(record), line);

  // The line's first 16 bytes as any cost and length: the columns take
  // every value, and show it as the plain way does.
  if (n >= 16) {
    double cost;
    std::int64_t seconds;
    std::memcpy(&cost, bytes.get(), sizeof cost);
    std::memcpy(&seconds, bytes.get() + 8, sizeof seconds);
    const std::string total = SummaryTotalLine(seconds, cost, seconds);
    const std::vector<std::string_view> words = LastWords(total, 3);
    FUZZ_CHECK(words[0] == PlainDuration(seconds));
    FUZZ_CHECK(words[1] == PlainCost(cost));
  }

  ReleaseStore(state);
  FUZZ_CHECK(state.store.used == 0);
  return 0;
}
