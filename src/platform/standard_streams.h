#ifndef KOSTBUCH_PLATFORM_STANDARD_STREAMS_H_
#define KOSTBUCH_PLATFORM_STANDARD_STREAMS_H_

/// Call first, before any file is opened: makes sure standard input, output
/// and error are open, on the null device where they were closed, so that
/// no file of the run takes their place and gets console text or gives
/// away bytes to a key wait. Nothing to do on Windows, where a file never
/// becomes a standard handle by being opened.
void EnsureStandardStreams();

#endif  // KOSTBUCH_PLATFORM_STANDARD_STREAMS_H_
