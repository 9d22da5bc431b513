/*
 * Compares words byte by byte, folding only A-Z, whatever the locale.
 */
#include "report/value_names.h"

namespace {

char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

bool SameNameInAnyCase(std::string_view a, std::string_view b) {
  // Equal lengths keep b[i] in range below; two empty words match.
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
  return true;
}
