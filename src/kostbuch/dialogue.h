#ifndef KOSTBUCH_KOSTBUCH_DIALOGUE_H_
#define KOSTBUCH_KOSTBUCH_DIALOGUE_H_

#include <string_view>

/// The console conventions every step shares, and the fatal ends of a run.

inline constexpr char kBell = '\x07';
inline constexpr char kBackspace = '\x08';
inline constexpr std::string_view kLineEnd = "\r\n";

/// Writes text at once (code page 850).
void Say(std::string_view text);
/// Writes text, then CR LF.
void SayLine(std::string_view text = {});

/// A key pause: the prompt and a line end, then a wait for one key.
void KeyPause(std::string_view prompt);

/// A message cut to its first 255 bytes.
std::string_view CutMessage(std::string_view message);

/// Two bells, "Fehler: " and the code, the message (cut to 255), the prompt
/// "Bitter weiter mit Taste...", a key wait, then the process ends with
/// `code`. Starts wherever the cursor stands.
[[noreturn]] void FatalError(std::string_view message, int code);

/// The run-time error report of an unchecked file operation that failed:
/// one line "Laufzeitfehler <code>", no key pause, exit with `code`.
[[noreturn]] void RuntimeError(int code);

#endif  // KOSTBUCH_KOSTBUCH_DIALOGUE_H_
