#ifndef KOSTBUCH_KOSTBUCH_HELP_H_
#define KOSTBUCH_KOSTBUCH_HELP_H_

#include <string_view>

/// The help text of /? and of a parameter the program does not know; both
/// end the process.

/// The help text, a key pause, exit code 1.
[[noreturn]] void ShowHelp();

/// Reports `text` as an unusable parameter, then ShowHelp.
[[noreturn]] void RejectParameter(std::string_view text);

#endif  // KOSTBUCH_KOSTBUCH_HELP_H_
