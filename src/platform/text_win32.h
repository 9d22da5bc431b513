#ifndef KOSTBUCH_PLATFORM_TEXT_WIN32_H_
#define KOSTBUCH_PLATFORM_TEXT_WIN32_H_

#include <string>
#include <string_view>

/// The program holds text in code page 850; Windows' wide functions take
/// UTF-16. Every byte of code page 850 has a character, so the way there
/// never fails; characters that 850 lacks come back as "?".

inline constexpr unsigned kCodePage850 = 850;

std::wstring WideFrom850(std::string_view text);
std::string Cp850FromWide(std::wstring_view text);

/// UTF-8, as the report program holds paths and words; invalid sequences
/// become U+FFFD.
std::wstring Utf16FromUtf8(std::string_view text);
std::string Utf8FromUtf16(std::wstring_view text);

#endif  // KOSTBUCH_PLATFORM_TEXT_WIN32_H_
