#ifndef KOSTBUCH_LOG_TEXT_H_
#define KOSTBUCH_LOG_TEXT_H_

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

/// A length-counted text of at most N single bytes (code page 850), stored
/// in place so that records need no allocation of their own.
/// SetText cuts anything beyond N bytes; TextView gives the bytes held.
template <std::size_t N>
struct FixedText {
  static_assert(N <= 255, "texts hold at most 255 characters");
  std::uint8_t size = 0;
  char bytes[N] = {};
};

template <std::size_t N>
std::string_view TextView(const FixedText<N>& text) {
  return std::string_view(text.bytes, text.size);
}

template <std::size_t N>
void SetText(FixedText<N>& text, std::string_view value) {
  const std::size_t n = value.size() < N ? value.size() : N;
  if (n != 0) std::memcpy(text.bytes, value.data(), n);
  text.size = static_cast<std::uint8_t>(n);
}

#endif  // KOSTBUCH_LOG_TEXT_H_
