#ifndef KOSTBUCH_PLATFORM_CONSOLE_H_
#define KOSTBUCH_PLATFORM_CONSOLE_H_

#include <string_view>

/// The console: standard output, unbuffered, in code page 850.
///
/// When standard output is not a terminal, the bytes go out exactly as
/// given. On a terminal they are shown in the locale's character set (UTF-8
/// also for the C locale), "?" for what it cannot show. A failing write
/// (closed output, broken pipe) is ignored: the run goes on.

/// Call once at start: looks at standard output and the locale, and makes a
/// broken pipe a failed write instead of the end of the process.
void InitConsole();

/// Writes the program's own text: bells (7), backspaces (8) and CR LF go out
/// as they are.
void ConsoleWrite(std::string_view text);

/// Writes text that came from outside (a log line). On a terminal, control
/// bytes are shown as visible glyphs ("?" where the character set has none),
/// so such text cannot drive the terminal; redirected, the bytes are exact.
void ConsoleWriteForeign(std::string_view text);

#endif  // KOSTBUCH_PLATFORM_CONSOLE_H_
