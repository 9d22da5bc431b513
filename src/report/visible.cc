#include "report/visible.h"

void AppendVisible(std::string& out, std::string_view text) {
  std::size_t from = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto b = static_cast<unsigned char>(text[i]);
    if (!IsControlByte(b)) continue;
    out.append(text.data() + from, i - from);
    out += ControlPicture(b);
    from = i + 1;
  }
  out.append(text.data() + from, text.size() - from);
}

bool LooksLikeFormula(std::string_view field) {
  if (field.empty()) return false;
  const char first = field.front();
  if (first == '=' || first == '@' || first == '\t' || first == '\r') return true;
  if (first != '+' && first != '-') return false;
  return field.find_first_not_of("0123456789 +-/().:") != std::string_view::npos;
}
