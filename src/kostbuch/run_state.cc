/*
 * Resets the run's record for reuse while its store keeps the reserved block.
 */
#include "kostbuch/run_state.h"

#include <utility>

void ClearRunState(RunState& state) {
  Store store = std::move(state.store);
  EmptyStore(store);
  state.log.Close();
  state.outputFile = OutputFile{};
  state.inputPath.clear();
  state.outputPath.clear();
  state.skipZeroCost = false;
  // These pointers lead into the store emptied above.
  state.devices = DeviceTable{};
  state.exitCode = 0;
  state.store = std::move(store);
}
