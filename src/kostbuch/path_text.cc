/*
 * Folds ASCII letters without consulting a locale and finds a path's folder without copying it.
 */
#include "kostbuch/path_text.h"

char UpperCaseByte(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

std::string UpperCase(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) c = UpperCaseByte(c);
  return upper;
}

std::string_view DirectoryPart(std::string_view path) {
  std::size_t last = path.find_last_of("\\/:");
  // The view points into the caller's bytes and must not outlive them.
  return last == std::string_view::npos ? std::string_view()
                                        : path.substr(0, last + 1);
}
