#include "report/visible.h"

#include <cstdint>
#include <cstring>

#include "log/bytes.h"
#include "platform/cp850.h"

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

char* PutVisibleFrom850(char* out, std::string_view text) {
  static_assert(kMaxVisibleFrom850 >= kMaxUtf8From850);
  constexpr std::uint64_t kOnes = 0x0101010101010101u, kHighs = 0x8080808080808080u;
  const char* p = text.data();
  const char* const end = p + text.size();
  while (p != end) {
    // Eight printable ASCII bytes (0x20 to 0x7E) at a time: the high bit of
    // a byte is set where it is 0x80 or above, below 0x20 or 0x7F; a
    // borrow or carry between bytes comes only from such a byte.
    if (end - p >= 8) {
      const std::uint64_t word = Load8(p);
      if (((word | (word - kOnes * 0x20) | (word + kOnes)) & kHighs) == 0) {
        std::memcpy(out, p, 8);
        out += 8, p += 8;
        continue;
      }
    }
    const auto b = static_cast<unsigned char>(*p);
    if (b >= 0x80) {
      out = PutUtf8From850(out, std::string_view(p, 1));
    } else if (IsControlByte(b)) {
      std::memcpy(out, ControlPicture(b).data(), 3);
      out += 3;
    } else {
      *out++ = static_cast<char>(b);
    }
    ++p;
  }
  return out;
}

bool LooksLikeFormula(std::string_view field) {
  if (field.empty()) return false;
  const char first = field.front();
  if (first == '=' || first == '@' || first == '\t' || first == '\r') return true;
  if (first != '+' && first != '-') return false;
  return field.find_first_not_of("0123456789 +-/().:") != std::string_view::npos;
}
