#ifndef KOSTBUCH_TESTS_COMMAND_LINE_QUOTE_WIN32_H_
#define KOSTBUCH_TESTS_COMMAND_LINE_QUOTE_WIN32_H_

#include <string>

/// Appends one argument to a Windows command line, quoted so that
/// CommandLineToArgvW (and the C run-time) give it back unchanged:
/// backslashes are doubled only before a quote.
void AppendQuoted(std::wstring& line, const std::wstring& arg);

#endif  // KOSTBUCH_TESTS_COMMAND_LINE_QUOTE_WIN32_H_
