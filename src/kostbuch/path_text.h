#ifndef KOSTBUCH_KOSTBUCH_PATH_TEXT_H_
#define KOSTBUCH_KOSTBUCH_PATH_TEXT_H_

#include <string>
#include <string_view>

/// Parameters and paths as kostbuch reads them: letters compared in upper
/// case, a path's folder taken by its separators. Pure functions on code
/// page 850 bytes.

/// `c` with "a".."z" turned to upper case; every other byte unchanged.
char UpperCaseByte(char c);

/// Copy of `text` through UpperCaseByte.
std::string UpperCase(std::string_view text);

/// Everything up to and including the last "\", "/" or ":" (may be empty).
std::string_view DirectoryPart(std::string_view path);

#endif  // KOSTBUCH_KOSTBUCH_PATH_TEXT_H_
