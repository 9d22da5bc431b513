#ifndef KOSTBUCH_PLATFORM_COMMAND_LINE_H_
#define KOSTBUCH_PLATFORM_COMMAND_LINE_H_

#include <string>
#include <vector>

/// The words after the program name on the command line, in the form a
/// program holds its text. On POSIX they are argv as given; Windows passes
/// main's argv in the ANSI code page, so they are taken from the wide
/// command line there.

/// In code page 850 bytes, kostbuch's form of all text.
std::vector<std::string> CommandLineParameters(int argc, char** argv);

/// In UTF-8, kostbuch-report's form.
std::vector<std::string> Utf8Arguments(int argc, char** argv);

#endif  // KOSTBUCH_PLATFORM_COMMAND_LINE_H_
