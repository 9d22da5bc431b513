#ifndef KOSTBUCH_STATEMENT_LAYOUT_H_
#define KOSTBUCH_STATEMENT_LAYOUT_H_

#include <cstddef>
#include <string_view>

/// Fixed pieces shared by the device listing and the summary: the margin
/// that begins every non-empty line, the rules (margin and 69 signs), and
/// the cost column with the gap behind it.

inline constexpr std::string_view kMargin = "    ";
inline constexpr std::string_view kDoubleRule =
    "    =====================================================================";
inline constexpr std::string_view kSingleRule =
    "    ---------------------------------------------------------------------";
inline constexpr std::size_t kCostWidth = 8;
inline constexpr int kCostDecimals = 2;
inline constexpr std::string_view kCostGap = "   ";

#endif  // KOSTBUCH_STATEMENT_LAYOUT_H_
