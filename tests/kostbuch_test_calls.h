#ifndef KOSTBUCH_TESTS_KOSTBUCH_TEST_CALLS_H_
#define KOSTBUCH_TESTS_KOSTBUCH_TEST_CALLS_H_

// For the statement writer's tests only: a call store filled in memory and a
// statement that stays in memory.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "kostbuch/call_store.h"
#include "kostbuch/run_state.h"
#include "kostbuch/store.h"
#include "expected_statement.h"

struct TestCall {
  std::string_view date;  // yymmdd
  std::string_view time;
  std::string_view number;
  double cost;
  std::int32_t duration;
};

/// A RunState with a reserved store whose statement stays in memory.
inline void PrepareInMemory(RunState& state) {
  ReserveStore(state.store);
  state.outputFile.inMemory = true;
  state.outputFile.open = true;
}

/// Files one call of `device` as the log reader would.
inline void AddCall(RunState& state, std::uint8_t device,
                    std::string_view name, const TestCall& values) {
  ASSERT_TRUE(EnsureDeviceRecord(state, device));
  CallRecord* call = AllocateCall(state.store);
  ASSERT_NE(call, nullptr);
  call->device = device;
  SetText(call->deviceName, name);
  SetText(call->date, values.date);
  SetText(call->time, values.time);
  SetText(call->number, values.number);
  call->cost = values.cost;
  call->duration = values.duration;
  FileCall(state, call);
}

#endif  // KOSTBUCH_TESTS_KOSTBUCH_TEST_CALLS_H_
