#ifndef KOSTBUCH_KOSTBUCH_RUN_STATE_H_
#define KOSTBUCH_KOSTBUCH_RUN_STATE_H_

#include <cstddef>
#include <string>

#include "kostbuch/store.h"
#include "log/log_reader.h"
#include "log/records.h"
#include "platform/files.h"
#include "platform/replace.h"

/// The statement while it is written: pieces collect in `buffer` and go to
/// the file in large writes, a temporary one that replaces the old statement
/// when it is complete. With `inMemory` nothing goes to a file and the
/// buffer keeps the whole text.
struct OutputFile {
  Replacement replacement;
  bool open = false;
  bool inMemory = false;
  std::string buffer;
};

/// The one record of the run, handed by reference to every step.
struct RunState {
  LogReader log;  // the log while it is read
  OutputFile outputFile;
  std::string inputPath;   // upper case, never cut
  std::string outputPath;  // upper case, never cut
  bool skipZeroCost = false;
  DeviceTable devices{};
  Store store;       // reserved at start; outlives ClearRunState
  int exitCode = 0;  // of a run that reaches the closing pause
};

/// Empties every field but the store's reservation, which is kept (and
/// emptied of records).
void ClearRunState(RunState& state);

#endif  // KOSTBUCH_KOSTBUCH_RUN_STATE_H_
