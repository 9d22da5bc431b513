/*
 * Resets a run's state but keeps the store's allocated block.
 */
#include "log/run_state.h"

#include <utility>

void ClearRunState(RunState& state) {
  Store store = std::move(state.store);
  EmptyStore(store);
  state = RunState{};
  state.store = std::move(store);
}
