#ifndef KOSTBUCH_KOSTBUCH_RUN_H_
#define KOSTBUCH_KOSTBUCH_RUN_H_

/// The whole run: set-up, reading the log, writing the statement, releasing
/// the store, the closing pause. Returns the exit code of a run that reaches
/// the closing pause (0, or 1002 when the log did not fit the store); every
/// other end leaves the process from inside a step.
int RunKostbuch(int argc, char** argv);

#endif  // KOSTBUCH_KOSTBUCH_RUN_H_
