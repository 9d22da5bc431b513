/*
 * Writes dates, numbers and text as csv, json and html fields straight into the caller's buffer,
 * including the long ways that the inline functions of fields.h fall back on. Each Put takes the
 * write position and returns the end of its text, so calls chain; none checks the room, which the
 * caller must provide. Quotes and escapes are chosen on the bytes as given, before any conversion
 * from code page 850.
 */
#include "report/fields.h"

#include "log/bytes.h"
#include "platform/cp850.h"
#include "report/totals.h"
#include "report/visible.h"

namespace {

char* PutOneFrom850(char* out, char c) { return PutUtf8From850(out, std::string_view(&c, 1)); }

// The character reference of a byte that html escapes, a control byte's
// picture, or empty.
std::string_view HtmlReference(char c) {
  switch (c) {
    case '&': return "&amp;";
    case '<': return "&lt;";
    case '>': return "&gt;";
    case '"': return "&quot;";
    case '\'': return "&#39;";
    default:
      return IsHtmlControlByte(static_cast<unsigned char>(c)) ? ControlPicture(static_cast<unsigned char>(c))
                                                          : std::string_view{};
  }
}

}  // namespace

char* PutIsoDay(char* out, int day) {
  if (day == kNoDay) return out;
  if (day < 0 || day > 99999999) {
    // Days the report never makes: the long way.
    const std::string text = IsoDay(day);
    return PutText(out, text);
  }
  const auto value = static_cast<unsigned>(day);
  // 19950302 gives 19, then 95, 03 and 02; the bound of 99999999 keeps this first pair to two
  // digits.
  out = PutTwoDigits(out, value / 1000000);
  out = PutTwoDigits(out, value / 10000 % 100);
  *out++ = '-';
  out = PutTwoDigits(out, value / 100 % 100);
  *out++ = '-';
  return PutTwoDigits(out, value % 100);
}

namespace report_fields_detail {

char* PutWholeLong(char* out, std::int64_t value) { return PutInt(out, value, 0); }

char* PutCentsLong(char* out, std::int64_t cents) { return PutCents(out, cents); }

}  // namespace report_fields_detail

char* PutCsvFrom850(char* out, std::string_view text) {
  // Judged on the whole text before anything is written, since the guard must come first, inside
  // the quotes where there are any.
  const bool guard = LooksLikeFormula(text);
  if (text.find_first_of(",\"\r\n") == std::string_view::npos) {
    if (guard) *out++ = kFormulaGuard;
    return PutUtf8From850(out, text);
  }
  *out++ = '"';
  if (guard) *out++ = kFormulaGuard;
  for (const char c : text) {
    if (c == '"') {
      *out++ = '"';
      *out++ = '"';
    } else {
      out = PutOneFrom850(out, c);
    }
  }
  *out++ = '"';
  return out;
}

char* PutJsonFrom850(char* out, std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  *out++ = '"';
  for (const char c : text) {
    const auto b = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      *out++ = '\\';
      *out++ = c;
    } else if (b < 0x20 || b == 0x7F) {
      std::memcpy(out, "\\u00", 4);
      out[4] = kHex[b >> 4];
      out[5] = kHex[b & 15];
      out += 6;
    } else {
      out = PutOneFrom850(out, c);
    }
  }
  *out++ = '"';
  return out;
}

char* PutHtml(char* out, std::string_view text) {
  for (const char c : text) {
    const std::string_view reference = HtmlReference(c);
    if (reference.empty()) {
      *out++ = c;
    } else {
      out = PutText(out, reference);
    }
  }
  return out;
}

char* PutHtmlFrom850(char* out, std::string_view text) {
  for (const char c : text) {
    const std::string_view reference = HtmlReference(c);
    // Each byte is either replaced or converted, never both, so the & of a written reference is
    // not escaped again.
    out = reference.empty() ? PutOneFrom850(out, c) : PutText(out, reference);
  }
  return out;
}

