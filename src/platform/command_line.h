#ifndef KOSTBUCH_PLATFORM_COMMAND_LINE_H_
#define KOSTBUCH_PLATFORM_COMMAND_LINE_H_

#include <string>
#include <vector>

/// Parameters 1 to n of the command line as code page 850 bytes, the form
/// in which the program holds all text. On POSIX they are argv as given;
/// Windows passes main's argv in the ANSI code page, so they are taken from
/// the wide command line there.
std::vector<std::string> CommandLineParameters(int argc, char** argv);

#endif  // KOSTBUCH_PLATFORM_COMMAND_LINE_H_
