#include "platform/standard_streams.h"

// Opening a file never makes it a standard handle on Windows, and the
// program writes and reads its console through the standard handles only.
void EnsureStandardStreams() {}
