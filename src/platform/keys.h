#ifndef KOSTBUCH_PLATFORM_KEYS_H_
#define KOSTBUCH_PLATFORM_KEYS_H_

/// Key waits on standard input.
inline constexpr int kNoKey = -1;

/// Waits for one key and returns it as a code page 850 byte (0..255). From
/// a terminal: one key, without echo and without Enter, read in the
/// terminal's character set; a character the code page lacks gives '?'.
/// The terminal's settings are restored afterwards, also when a signal ends
/// the process during the wait, and handed back while it is stopped. From a
/// pipe or file: one byte. At end of input, or without standard input,
/// returns kNoKey at once.
int WaitForKey();

#endif  // KOSTBUCH_PLATFORM_KEYS_H_
