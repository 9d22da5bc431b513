#ifndef KOSTBUCH_PLATFORM_STANDARD_HANDLES_H_
#define KOSTBUCH_PLATFORM_STANDARD_HANDLES_H_

#include "platform/files.h"

/// Standard input, output and error as files for ReadFromFile and
/// WriteToFile: bytes go through unchanged (no CR LF translation on
/// Windows), and nothing is buffered on the way.

FileHandle StandardOutputHandle();
FileHandle StandardErrorHandle();

/// A handle of its own on standard input, which CloseFile may close while
/// standard input stays open. 0 or the system's error code.
int DuplicateStandardInput(FileHandle& file);

/// Standard input is a terminal (a console on Windows), where a program
/// that reads it would wait for typing.
bool StandardInputIsTerminal();

#endif  // KOSTBUCH_PLATFORM_STANDARD_HANDLES_H_
