/*
 * Converts between UTF-16 and code page 850 or UTF-8. Each function calls the system twice: first
 * without a buffer to learn the length, then to fill a string of exactly that size. Lengths are
 * passed along, so the input needs no terminating null and the result counts none.
 */
#include "platform/text_win32.h"

#include <windows.h>

std::wstring WideFrom850(std::string_view text) {
  // The system call treats a length of 0 as an error, so empty text is answered first.
  if (text.empty()) return {};
  int size = static_cast<int>(text.size());
  int length = MultiByteToWideChar(kCodePage850, 0, text.data(), size,
                                   nullptr, 0);
  if (length <= 0) return {};
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(kCodePage850, 0, text.data(), size, wide.data(), length);
  return wide;
}

std::string Cp850FromWide(std::wstring_view text) {
  if (text.empty()) return {};
  int size = static_cast<int>(text.size());
  int length = WideCharToMultiByte(kCodePage850, 0, text.data(), size,
                                   nullptr, 0, "?", nullptr);
  if (length <= 0) return {};
  std::string narrow(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(kCodePage850, 0, text.data(), size, narrow.data(),
                      length, "?", nullptr);
  return narrow;
}

std::wstring Utf16FromUtf8(std::string_view text) {
  if (text.empty()) return {};
  int size = static_cast<int>(text.size());
  // The length counts UTF-16 units: the euro sign's three bytes give 1, a four-byte sequence gives
  // 2.
  int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0);
  if (length <= 0) return {};
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), size, wide.data(), length);
  return wide;
}

std::string Utf8FromUtf16(std::wstring_view text) {
  if (text.empty()) return {};
  int size = static_cast<int>(text.size());
  // For UTF-8 both last arguments must be null, or the call fails.
  int length = WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
  if (length <= 0) return {};
  std::string narrow(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), size, narrow.data(), length, nullptr, nullptr);
  return narrow;
}
