#include "platform/cp850.h"

#include <array>
#include <cstdint>
#include <cstring>

namespace {

// Unicode code points of code page 850, bytes 0x80 to 0xFF.
// clang-format off
constexpr std::uint16_t kHighHalf[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00F8, 0x00A3, 0x00D8, 0x00D7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x00AE, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x00C1, 0x00C2, 0x00C0,
    0x00A9, 0x2563, 0x2551, 0x2557, 0x255D, 0x00A2, 0x00A5, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x00E3, 0x00C3,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x00A4,
    0x00F0, 0x00D0, 0x00CA, 0x00CB, 0x00C8, 0x0131, 0x00CD, 0x00CE,
    0x00CF, 0x2518, 0x250C, 0x2588, 0x2584, 0x00A6, 0x00CC, 0x2580,
    0x00D3, 0x00DF, 0x00D4, 0x00D2, 0x00F5, 0x00D5, 0x00B5, 0x00FE,
    0x00DE, 0x00DA, 0x00DB, 0x00D9, 0x00FD, 0x00DD, 0x00AF, 0x00B4,
    0x00AD, 0x00B1, 0x2017, 0x00BE, 0x00B6, 0x00A7, 0x00F7, 0x00B8,
    0x00B0, 0x00A8, 0x00B7, 0x00B9, 0x00B3, 0x00B2, 0x25A0, 0x00A0,
};

// The code page's graphic forms of the control bytes 0x00 to 0x1F; 0x00 has
// none of its own, so it is shown as the Unicode symbol for NUL.
constexpr std::uint16_t kControlGlyphs[32] = {
    0x2400, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
};
constexpr std::uint16_t kDeleteGlyph = 0x2302;
// clang-format on

// The UTF-8 of bytes 0x80 to 0xFF: its length (2 or 3) and its bytes,
// so that a byte is written by one copy of three and a step.
struct Utf8Bytes {
  unsigned char length;
  char bytes[3];
};

constexpr std::array<Utf8Bytes, 128> MakeHighHalfUtf8() {
  std::array<Utf8Bytes, 128> table{};
  for (std::size_t i = 0; i < 128; ++i) {
    const std::uint32_t code = kHighHalf[i];
    if (code < 0x800) {
      table[i] = {2, {static_cast<char>(0xC0 | (code >> 6)), static_cast<char>(0x80 | (code & 0x3F)), 0}};
    } else {
      table[i] = {3,
                  {static_cast<char>(0xE0 | (code >> 12)), static_cast<char>(0x80 | ((code >> 6) & 0x3F)),
                   static_cast<char>(0x80 | (code & 0x3F))}};
    }
  }
  return table;
}

constexpr std::array<Utf8Bytes, 128> kHighHalfUtf8 = MakeHighHalfUtf8();

constexpr std::uint32_t HighestOfHighHalf() {
  std::uint32_t highest = 0;
  for (const std::uint16_t code : kHighHalf) highest = code > highest ? code : highest;
  return highest;
}

// The byte of code page 850 for each code point up to the high half's
// highest; 0 where the code page has none (the high half never maps to 0).
constexpr std::array<unsigned char, HighestOfHighHalf() + 1> MakeFrom850() {
  std::array<unsigned char, HighestOfHighHalf() + 1> table{};
  for (std::size_t i = 0; i < 128; ++i) table[kHighHalf[i]] = static_cast<unsigned char>(0x80 + i);
  return table;
}

constexpr auto kFrom850 = MakeFrom850();
static_assert(kMaxUtf8From850 == 3, "the high half needs at most three bytes each");

}  // namespace

void AppendUtf8(std::string& out, std::uint32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

namespace {

// The code point at text[i] and its length in bytes; length 0 when the
// bytes there are no valid UTF-8 (overlong forms and surrogates included).
struct Decoded {
  std::uint32_t code = 0;
  std::size_t length = 0;
};

Decoded DecodeAt(std::string_view text, std::size_t i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = byte(i);
  if (lead < 0x80) return {lead, 1};
  std::size_t length;
  std::uint32_t code, least;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, code = lead & 0x1F, least = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, code = lead & 0x0F, least = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, code = lead & 0x07, least = 0x10000;
  } else {
    return {};
  }
  if (i + length > text.size()) return {};
  for (std::size_t k = 1; k < length; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return {};
    code = (code << 6) | (byte(i + k) & 0x3F);
  }
  if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return {};
  return {code, length};
}

}  // namespace

std::uint32_t CodePointFrom850(unsigned char byte) {
  return byte < 0x80 ? byte : kHighHalf[byte - 0x80];
}

std::uint32_t GlyphFrom850(unsigned char byte) {
  if (byte < 0x20) return kControlGlyphs[byte];
  if (byte == 0x7F) return kDeleteGlyph;
  return CodePointFrom850(byte);
}

char* PutUtf8From850(char* out, std::string_view text) {
  const char* p = text.data();
  const char* const end = p + text.size();
  while (p != end) {
    // Eight plain ASCII bytes at a time: most text has no other.
    if (end - p >= 8) {
      std::uint64_t word;
      std::memcpy(&word, p, 8);
      if ((word & 0x8080808080808080u) == 0) {
        std::memcpy(out, p, 8);
        out += 8, p += 8;
        continue;
      }
    }
    const auto b = static_cast<unsigned char>(*p++);
    if (b < 0x80) {
      *out++ = static_cast<char>(b);
    } else {
      const Utf8Bytes& utf8 = kHighHalfUtf8[b - 0x80];
      std::memcpy(out, utf8.bytes, 3);
      out += utf8.length;
    }
  }
  return out;
}

void AppendUtf8From850(std::string& out, std::string_view text) {
  // The plain ASCII in front, found eight bytes at a time, goes in as it
  // stands: most lines are nothing else.
  std::size_t plain = 0;
  for (std::uint64_t word; plain + 8 <= text.size(); plain += 8) {
    std::memcpy(&word, text.data() + plain, 8);
    if ((word & 0x8080808080808080u) != 0) break;
  }
  while (plain < text.size() && static_cast<unsigned char>(text[plain]) < 0x80) ++plain;
  out.append(text.data(), plain);
  text.remove_prefix(plain);
  // The rest in pieces through a buffer on the stack: one append per piece.
  constexpr std::size_t kPiece = 256;
  char buffer[kMaxUtf8From850 * kPiece];
  while (!text.empty()) {
    const std::string_view piece = text.substr(0, kPiece);
    out.append(buffer, static_cast<std::size_t>(PutUtf8From850(buffer, piece) - buffer));
    text.remove_prefix(piece.size());
  }
}

std::string Utf8From850(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  AppendUtf8From850(out, text);
  return out;
}

std::optional<std::string> Cp850FromUtf8(std::string_view text, Utf8To850 mode) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    // A run of ASCII, most of a log line, is the same in both: copied whole
    // rather than byte by byte.
    std::size_t ascii = i;
    while (ascii < text.size() && static_cast<unsigned char>(text[ascii]) < 0x80) ++ascii;
    if (ascii != i) {
      out.append(text, i, ascii - i);
      i = ascii;
      continue;
    }
    const Decoded d = DecodeAt(text, i);
    if (d.length == 0) {
      if (mode != Utf8To850::kRepairedLogLine) return std::nullopt;
      out += '?';
      ++i;
      continue;
    }
    i += d.length;
    if (d.code < 0x80) {
      out += static_cast<char>(d.code);
      continue;
    }
    const unsigned char byte = d.code < kFrom850.size() ? kFrom850[d.code] : 0;
    if (byte == 0 && mode == Utf8To850::kExact) return std::nullopt;
    out += byte == 0 ? '?' : static_cast<char>(byte);
  }
  return out;
}

std::string ValidUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const Decoded d = DecodeAt(text, i);
    if (d.length == 0) {
      AppendUtf8(out, 0xFFFD);
      ++i;
    } else {
      out.append(text.substr(i, d.length));
      i += d.length;
    }
  }
  return out;
}
