#ifndef KOSTBUCH_REPORT_VALUE_NAMES_H_
#define KOSTBUCH_REPORT_VALUE_NAMES_H_

#include <span>
#include <string_view>

/// The words option values are named by, as users type them: in any letter
/// case ("CSV", "eur"). The names are ASCII; other bytes must match exactly.

/// Whether `a` and `b` are the same word apart from the case of A-Z.
bool SameNameInAnyCase(std::string_view a, std::string_view b);

/// The row of `rows` whose `name` is `word` in any letter case; null for none.
template <typename Row>
const Row* FindByName(std::span<const Row> rows, std::string_view word) {
  for (const Row& row : rows)
    if (SameNameInAnyCase(row.name, word)) return &row;
  return nullptr;
}

#endif  // KOSTBUCH_REPORT_VALUE_NAMES_H_
