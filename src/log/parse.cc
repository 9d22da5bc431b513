#include "log/parse.h"

#include <algorithm>
#include <bit>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

#include "log/bytes.h"
#include "log/line.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

bool IsDecimalDigit(char c) { return c >= '0' && c <= '9'; }

// Value of c as a digit of `base` (10 or 16), or -1.
int DigitValue(char c, unsigned base) {
  if (c >= '0' && c <= '9') return c - '0';
  if (base == 16) {
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  }
  return -1;
}

// Index of the first `c` in text, or its size. Fields are short, but a
// library call per field added up; the line cutter's search is inlined.
std::size_t Find(std::string_view text, char c) {
  return line_detail::FindByte(text.data(), text.size(), c);
}

// Index of the first `word` in text, or npos.
std::size_t FindText(std::string_view text, std::string_view word) {
  const std::size_t n = text.size();
  if (n < word.size()) return std::string_view::npos;
  const std::size_t last = n - word.size();  // last place the word can start
  for (std::size_t i = 0; i <= last; ++i) {
    i += line_detail::FindByte(text.data() + i, last + 1 - i, word.front());
    if (i > last) break;
    if (std::memcmp(text.data() + i + 1, word.data() + 1, word.size() - 1) == 0) return i;
  }
  return std::string_view::npos;
}

// Everything up to, not including, the first `c` (or all), taken off `rest`.
std::string_view TakeUpTo(std::string_view& rest, char c) {
  const std::size_t n = Find(rest, c);
  const std::string_view taken(rest.data(), n);
  rest.remove_prefix(n);
  return taken;
}

void SkipChar(std::string_view& rest, char c) {
  if (!rest.empty() && rest.front() == c) rest.remove_prefix(1);
}

bool HoldsKeine(std::string_view text) {
  return FindText(text, "keine") != std::string_view::npos;
}

}  // namespace

std::string_view Columns(std::string_view text, std::size_t first, std::size_t count) {
  if (first == 0 || first > text.size()) return {};
  return text.substr(first - 1, count);
}

std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  return text;
}

FixedText<6> DateToKey(std::string_view date) {
  FixedText<6> key;
  if (date.size() >= 8) {
    const char bytes[6] = {date[6], date[7], date[3], date[4], date[0], date[1]};
    std::memcpy(key.bytes, bytes, 6);
    key.size = 6;
    return key;
  }
  std::size_t n = 0;
  for (std::size_t column : {7u, 8u, 4u, 5u, 1u, 2u}) {
    if (column <= date.size()) key.bytes[n++] = date[column - 1];
  }
  key.size = static_cast<std::uint8_t>(n);
  return key;
}

std::int32_t IntegerFromText(std::string_view text) {
  text = TrimBlanks(text);
  if (text.empty()) return 0;
  unsigned base = 10;
  bool negative = false;
  if (text.front() == '$') {
    base = 16;
    text.remove_prefix(1);
  } else if (text.front() == '-') {
    negative = true;
    text.remove_prefix(1);
  }
  // Only the run of digits at the end counts.
  std::size_t start = text.size();
  while (start > 0 && DigitValue(text[start - 1], base) >= 0) --start;
  std::uint32_t value = 0;
  for (std::size_t i = start; i < text.size(); ++i)
    value = value * base + static_cast<std::uint32_t>(DigitValue(text[i], base));
  if (negative) value = 0u - value;
  return static_cast<std::int32_t>(value);
}

double RealFromText(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  // Find the extent of the number; from_chars then rounds it correctly and,
  // unlike strtod, ignores the locale. Its value is gathered on the way
  // for the common case below.
  const std::size_t start = i;
  std::size_t digits = 0, fractionDigits = 0;
  std::uint64_t whole = 0;  // the digits as one number; exact up to 19 digits
  while (i < text.size() && IsDecimalDigit(text[i])) {
    whole = whole * 10 + static_cast<std::uint64_t>(text[i] - '0');
    ++i, ++digits;
  }
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && IsDecimalDigit(text[i])) {
      whole = whole * 10 + static_cast<std::uint64_t>(text[i] - '0');
      ++i, ++digits, ++fractionDigits;
    }
  }
  if (digits == 0) return 0.0;
#if FLT_EVAL_METHOD == 0
  // Up to 15 digits and no exponent, as every cost: the digits as a whole
  // number and the power of ten are both exact doubles, so one division
  // rounds to the nearest double, just as from_chars does.
  if (digits <= 15 && (i == text.size() || (text[i] != 'e' && text[i] != 'E'))) {
    static constexpr double kPowerOfTen[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6, 1e7,
                                             1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    const double value = static_cast<double>(whole) / kPowerOfTen[fractionDigits];
    return negative ? -value : value;
  }
#endif
  bool negativeExponent = false;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    std::size_t j = i + 1;
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) {
      negativeExponent = text[j] == '-';
      ++j;
    }
    if (j < text.size() && IsDecimalDigit(text[j])) {
      while (j < text.size() && IsDecimalDigit(text[j])) ++j;
      i = j;
    }
  }
  double value = 0.0;
  const auto [ptr, ec] = std::from_chars(text.data() + start, text.data() + i, value);
  (void)ptr;
  if (ec == std::errc::result_out_of_range)
    value = negativeExponent ? 0.0 : std::numeric_limits<double>::infinity();
  else if (ec != std::errc())
    value = 0.0;
  return negative ? -value : value;
}

std::int32_t DurationToSeconds(std::string_view text) {
  // The call length as the log writes it, hh:mm:ss: the general way below
  // gives the same.
  if (text.size() == 8 && text[2] == ':' && text[5] == ':' && IsDecimalDigit(text[0]) &&
      IsDecimalDigit(text[1]) && IsDecimalDigit(text[3]) && IsDecimalDigit(text[4]) &&
      IsDecimalDigit(text[6]) && IsDecimalDigit(text[7])) {
    auto two = [&](std::size_t i) { return (text[i] - '0') * 10 + (text[i + 1] - '0'); };
    return two(0) * 3600 + two(3) * 60 + two(6);
  }
  std::string_view hours, minutes, seconds;
  const std::size_t first = text.find(':');
  const std::size_t second = first == std::string_view::npos ? first : text.find(':', first + 1);
  if (second != std::string_view::npos && text.find(':', second + 1) == std::string_view::npos) {
    // A one-digit hour (1:02:15) shifts the fixed positions; the colons don't lie.
    hours = text.substr(0, first);
    minutes = text.substr(first + 1, second - first - 1);
    seconds = text.substr(second + 1);
  } else {
    hours = Columns(text, 1, 2);
    minutes = Columns(text, 4, 2);
    seconds = Columns(text, 7, 2);
  }
  const std::int64_t total = std::int64_t{IntegerFromText(hours)} * 3600 +
                             std::int64_t{IntegerFromText(minutes)} * 60 +
                             IntegerFromText(seconds);
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(total));
}

std::string_view TakeDeviceName(std::string_view& rest) {
  rest.remove_prefix(rest.size() < 24 ? rest.size() : 24);
  const std::string_view name = TakeUpTo(rest, '\'');
  SkipChar(rest, '\'');
  rest = TrimBlanks(rest);
  return name;
}

std::string_view TakeNumber(std::string_view& rest) {
  const std::size_t open = Find(rest, '\'');
  if (open != rest.size()) rest.remove_prefix(open + 1);
  const std::string_view number = TakeUpTo(rest, '\'');
  if (!rest.empty()) {
    rest.remove_prefix(1);
    SkipChar(rest, ',');
  }
  rest = TrimBlanks(rest);
  return number;
}

UnitsAndCost TakeUnitsAndCost(std::string_view& rest) {
  UnitsAndCost taken;
  // "keine" anywhere behind the number stands for both fields: neither
  // number is in the line, and the remainder goes on at "Dauer".
  if (HoldsKeine(rest)) {
    const std::size_t dauer = FindText(rest, "Dauer");
    if (dauer != std::string_view::npos) rest.remove_prefix(dauer);
    return taken;
  }
  taken.units = IntegerFromText(TakeUpTo(rest, ' '));
  rest = TrimBlanks(rest);
  TakeUpTo(rest, ' ');
  rest = TrimBlanks(rest);
  char text[kCostTextCapacity];
  std::size_t n = 0;
  auto append = [&](std::string_view piece) {
    // A few bytes: a loop, not a library call.
    for (std::size_t k = 0; k < piece.size() && n < kCostTextCapacity; ++k) text[n++] = piece[k];
  };
  append(TakeUpTo(rest, ','));
  SkipChar(rest, ',');
  append(".");
  append(TakeUpTo(rest, ','));
  TakeUpTo(rest, ' ');
  rest = TrimBlanks(rest);
  taken.cost = RealFromText(std::string_view(text, n));
  return taken;
}

std::int32_t TakeDuration(std::string_view& rest) {
  TakeUpTo(rest, ' ');
  rest = TrimBlanks(rest);
  const std::string_view length = rest.substr(0, 8);
  rest.remove_prefix(length.size());
  return DurationToSeconds(length);
}

namespace {

inline bool IsDigit(char c) { return static_cast<unsigned char>(c) - unsigned{'0'} < 10u; }
inline unsigned DigitOf(char c) { return static_cast<unsigned char>(c) - unsigned{'0'}; }

// The n bytes at p equal `text` (4 <= n): loads of 8 or 4 bytes, the last
// one overlapping, where a library call for a few bytes would cost more.
inline bool SameBytes(const char* p, std::string_view text) {
  const std::size_t n = text.size();
  if (n < 8)
    return Load4(p) == Load4(text.data()) && Load4(p + n - 4) == Load4(text.data() + n - 4);
  for (std::size_t i = 0; i + 8 < n; i += 8)
    if (Load8(p + i) != Load8(text.data() + i)) return false;
  return Load8(p + n - 8) == Load8(text.data() + n - 8);
}

// Seconds of hh:mm:ss read as one word less the bytes of "00:00:00" (its
// digits become their values, its colons 0): each pair of digits as one
// number in its first byte, then hours * 60 + minutes in one product (the
// other terms fall outside its bits 24 to 36), then the seconds added.
inline std::int32_t ClockSeconds(std::uint64_t digits) {
  const std::uint64_t pairs = digits * 10 + (digits >> 8);  // no byte exceeds 99
  const std::uint64_t kept = pairs & 0x00FF'0000'FF00'00FF;  // hours, minutes, seconds
  const std::uint64_t minutes = (kept * ((60 << 24) | 1)) >> 24 & 0x1FFF;
  return static_cast<std::int32_t>(minutes * 60 + (kept >> 48));
}

// The cents of d,dd less "0,00" as one word, bytes d, 0, d', d'': times
// 0x0A01 gives 10d in byte 1 and 10d' + d'' in byte 3 (no byte above 99);
// those two times 0x000A0001 give the cents in the upper half.
inline std::uint32_t CentsOf(std::uint32_t t) {
  const std::uint32_t tens = (t * 0x0A01) >> 8 & 0x00FF'00FF;
  return (tens * 0x000A'0001) >> 16;
}

// The cost d,dd read as one word less the bytes of "0,00": true when those
// were digits, a comma and digits, with the cost in cents in `cents`. A
// digit's byte is then below 10 and the comma's 0, so adding 0x76 (0x7F for
// the comma) leaves bit 7 clear in each, which a larger byte sets, as does
// a byte that went below 0 (and made the next one lower).
inline bool DigitCommaDigitDigit(std::uint32_t word, std::uint32_t& cents) {
  const std::uint32_t t = word - static_cast<std::uint32_t>(WordOf("0,00"));
  if (((t | (t + 0x7676'7F76)) & 0x8080'8080) != 0) return false;
  cents = CentsOf(t);
  return true;
}

// " Einheiten, d,dd" at `word` (16 bytes), the cost in cents in `cents`.
#if defined(__SSE2__)
inline bool IsUsualUnitsWordAndCost(const char* word, std::uint32_t& cents) {
  // As in IsUsualTail: less the pattern, each byte at most its limit.
  alignas(16) static constexpr char kPattern[16] = {' ', 'E', 'i', 'n', 'h', 'e', 'i', 't',
                                                    'e', 'n', ',', ' ', '0', ',', '0', '0'};
  alignas(16) static constexpr char kLimits[16] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 9, 0, 9, 9};
  const __m128i limits = _mm_load_si128(reinterpret_cast<const __m128i*>(kLimits));
  const __m128i less = _mm_sub_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(word)),
                                    _mm_load_si128(reinterpret_cast<const __m128i*>(kPattern)));
  if (_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_max_epu8(less, limits), limits)) != 0xFFFF)
    return false;
  cents = CentsOf(static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_srli_si128(less, 12))));
  return true;
}
#else
inline bool IsUsualUnitsWordAndCost(const char* word, std::uint32_t& cents) {
  return Load8(word) == WordOf(" Einheit") && Load4(word + 8) == WordOf("en, ") &&
         DigitCommaDigitDigit(Load4(word + 12), cents);
}
#endif

// "Dauer hh:mm:ss Gesprächsende" at `tail` (28 bytes) with digits for h, m
// and s; `digits` then holds ClockDigits of its clock.
constexpr std::string_view kUsualEnd = " Gespr\x84" "chsende";
#if defined(__SSE2__)
inline bool IsUsualTail(const char* tail, std::uint64_t& digits) {
  // Less the bytes of "Dauer 00:00:00 G", each byte is at most its limit: 9
  // for a digit, 0 for the others. A byte below its pattern wraps to a
  // large one.
  alignas(16) static constexpr char kFront[16] = {'D', 'a', 'u', 'e', 'r', ' ', '0', '0',
                                                  ':', '0', '0', ':', '0', '0', ' ', 'G'};
  alignas(16) static constexpr char kLimits[16] = {0, 0, 0, 0, 0, 0, 9, 9, 0, 9, 9, 0, 9, 9, 0, 0};
  // The last 16 bytes, "ss Gesprächsende", the seconds tested in front.
  alignas(16) static constexpr char kBack[16] = {'0', '0', ' ', 'G', 'e', 's', 'p', 'r',
                                                 '\x84', 'c', 'h', 's', 'e', 'n', 'd', 'e'};
  const __m128i limits = _mm_load_si128(reinterpret_cast<const __m128i*>(kLimits));
  const __m128i front = _mm_sub_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(tail)),
                                     _mm_load_si128(reinterpret_cast<const __m128i*>(kFront)));
  const auto frontOk = static_cast<unsigned>(
      _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_max_epu8(front, limits), limits)));
  const auto backOk = static_cast<unsigned>(_mm_movemask_epi8(
      _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(tail + 12)),
                     _mm_load_si128(reinterpret_cast<const __m128i*>(kBack)))));
  if ((frontOk & (backOk | 3)) != 0xFFFF) return false;
  _mm_storel_epi64(reinterpret_cast<__m128i*>(&digits), _mm_srli_si128(front, 6));
  return true;
}
#else
// A digit's byte must be below 10 (no high half set, none set by adding 6),
// a colon's 0 (none set by adding 15). A byte that carries into the next
// has its own high half set.
inline std::uint64_t ClockDigits(std::uint64_t t) { return t ^ WordOf("00:00:00"); }
inline bool IsClockTime(std::uint64_t digits) {
  return ((digits | (digits + 0x0606'0F06'060F'0606)) & 0xF0F0'F0F0'F0F0'F0F0) == 0;
}

inline bool IsUsualTail(const char* tail, std::uint64_t& digits) {
  if ((Load8(tail) & 0xFFFF'FFFF'FFFF) != WordOf("Dauer ") ||
      Load8(tail + 14) != WordOf(kUsualEnd.substr(0, 8)) ||
      Load8(tail + 20) != WordOf(kUsualEnd.substr(6)))
    return false;
  digits = ClockDigits(Load8(tail + 6));
  return IsClockTime(digits);
}
#endif

#if defined(__SSE2__)
// The first "'" in [p, limit), or limit; the 16 bytes in front of limit lie
// in the line. Names and numbers are short: one step of 16 bytes mostly
// finds their end. Inlined, as the byte searches of the line cutter are.
[[gnu::always_inline]] inline const char* FindQuote(const char* p, const char* limit) {
  const __m128i quote = _mm_set1_epi8('\'');
  auto hits = [&quote](const char* from) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, quote)));
  };
  for (; limit - p >= 16; p += 16) {
    const unsigned found = hits(p);
    if (found != 0) return p + std::countr_zero(found);
  }
  if (p >= limit) return limit;
  // The rest by the 16 bytes that end at the limit, those in front of p shifted out.
  const unsigned found = hits(limit - 16) >> (16 - (limit - p));
  return found != 0 ? p + std::countr_zero(found) : limit;
}
// Bit i set: byte i of the 32 at p is "'".
inline std::uint32_t QuoteBits32(const char* p) {
  const __m128i quote = _mm_set1_epi8('\'');
  auto hits = [&quote](const char* from) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
    return static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, quote)));
  };
  return hits(p) | hits(p + 16) << 16;
}
#else
inline std::uint32_t QuoteBits32(const char* p) {
  std::uint32_t bits = 0;
  for (int i = 0; i < 32; ++i) bits |= std::uint32_t{p[i] == '\''} << i;
  return bits;
}

inline const char* FindQuote(const char* p, const char* limit) {
  if (p >= limit) return limit;
  const void* hit = std::memchr(p, '\'', static_cast<std::size_t>(limit - p));
  return hit != nullptr ? static_cast<const char*>(hit) : limit;
}
#endif

// A call line of the usual shape, its fields taken the short way:
//   dd.mm.yy hh:mm:ss   DD 'name' 'number', <units>, <cost>, Dauer hh:mm:ss Gesprächsende
// with the fields apart by single blanks and commas, units as digits and a
// word without "k" (or "keine Einheiten" and no cost), a cost of digits ","
// digits that fits the cost text. The line's end is tested first, so the
// fields are found from the front and their end is known. Writes every
// byte of every field of `call` and returns true; false, with `call`
// unfinished, for any other line (the field steps take those).
bool ParseUsualCallFields(std::string_view line, std::uint8_t device, CallRecord& call) {
#if FLT_EVAL_METHOD == 0
  if constexpr (std::endian::native != std::endian::little) return false;
  constexpr std::string_view kKeine = "keine Einheiten, Dauer ";
  constexpr std::string_view kEnd = kUsualEnd;
  // "Dauer hh:mm:ss Gesprächsende"
  constexpr std::ptrdiff_t kTail = 6 + 8 + kEnd.size();
  // The shortest usual line is longer; this keeps every load below inside it.
  constexpr std::size_t kShortest = 64;
  if (line.size() < kShortest) return false;
  const char* const d = line.data();
  const char* const end = d + line.size();
  const char* const dauer = end - kTail;
  std::uint64_t length = 0;
  if (!IsUsualTail(dauer, length)) return false;

  // 'name' 'number', as TakeDeviceName and TakeNumber take them. The quotes
  // in the 32 bytes from the name's start mostly hold both ends; none stands
  // in the end tested above, so every one found lies in front of it.
  const char* const name = d + 24;
  std::uint64_t quotes = QuoteBits32(name);
  std::size_t nameSize = 0;
  if (quotes != 0) [[likely]] {
    nameSize = static_cast<unsigned>(std::countr_zero(quotes));
  } else {
    const char* const found = FindQuote(name + 32, dauer);
    if (found == dauer) return false;
    nameSize = static_cast<std::size_t>(found - name);
  }
  const char* const nameEnd = name + nameSize;
  if (Load2(nameEnd + 1) != WordOf(" '")) return false;
  const char* const number = nameEnd + 3;
  // Less the name's end and the number's opening quote (when among them):
  // the lowest quote left ends the number.
  quotes &= quotes - 1;
  quotes &= quotes - 1;
  std::size_t numberSize = 0;
  if (quotes != 0) [[likely]] {
    numberSize = static_cast<unsigned>(std::countr_zero(quotes)) - (nameSize + 3);
  } else {
    const char* const found = FindQuote(std::max(number, name + 32), dauer);
    if (found == dauer) return false;
    numberSize = static_cast<std::size_t>(found - number);
  }
  const char* const numberEnd = number + numberSize;
  if (Load2(numberEnd + 1) != WordOf(", ")) return false;
  const char* const units = numberEnd + 3;

  double cost = 0.0;
  std::uint32_t unitCount = 0;  // wraps as IntegerFromText does
  const char* const costEnd = dauer - 2;
  // "u Einheiten, d,dd, " with one or two digits of units, as nearly every
  // call: the word and the cost lie in the 16 bytes in front of the cost's
  // end, which leaves one or two bytes for the units.
  const char* const word = costEnd - 16;
  const std::ptrdiff_t unitDigits = word - units;
  std::uint32_t cents = 0;
  if ((unitDigits == 1 || unitDigits == 2) && IsDigit(units[0]) && IsDigit(word[-1]) &&
      Load2(costEnd) == WordOf(", ") && IsUsualUnitsWordAndCost(word, cents)) {
    unitCount = unitDigits == 1 ? DigitOf(units[0]) : DigitOf(units[0]) * 10 + DigitOf(units[1]);
    // As RealFromText: both numbers exact doubles, one rounding.
    cost = static_cast<double>(cents) / 100;
  } else if (*units == 'k') {
    // No units, no cost; the length behind the first "Dauer" is the one at the end.
    if (end - units != static_cast<std::ptrdiff_t>(kKeine.size() + 8 + kEnd.size()) ||
        !SameBytes(units, kKeine))
      return false;
  } else {
    // Units: digits, a blank, a word and a blank. "keine" needs a "k". The
    // "D" of "Dauer" ends every run of digits.
    const char* p = units;
    if (!IsDigit(*p)) return false;
    unitCount = DigitOf(*p);
    while (IsDigit(*++p)) unitCount = unitCount * 10 + DigitOf(*p);
    if (*p != ' ') return false;
    ++p;
    if (Load8(p) == WordOf("Einheite") && Load4(p + 7) == WordOf("en, ")) {
      p += 11;
    } else {
      if (*p == ' ') return false;
      for (; *p != ' '; ++p)  // the blank in front of the length ends it
        if (*p == 'k') return false;
      ++p;
    }
    // The cost: digits "," digits, then ", " in front of "Dauer".
    const auto costSize = static_cast<std::size_t>(costEnd - p);
    if (Load2(costEnd) != WordOf(", ") || costSize < 3 || costSize > kCostTextCapacity)
      return false;
    std::uint32_t whole;  // the digits as one number: at most 8 of them
    std::size_t fractionDigits;
    if (costSize == 4 && DigitCommaDigitDigit(Load4(p), whole)) {
      fractionDigits = 2;
    } else {
      if (!IsDigit(*p)) return false;
      whole = DigitOf(*p);
      while (IsDigit(*++p)) whole = whole * 10 + DigitOf(*p);
      if (*p != ',') return false;
      const char* const fraction = ++p;
      for (; IsDigit(*p); ++p) whole = whole * 10 + DigitOf(*p);
      if (p != costEnd || p == fraction) return false;
      fractionDigits = static_cast<std::size_t>(costEnd - fraction);
    }
    // As RealFromText: both numbers exact doubles, one rounding.
    static constexpr double kPowerOfTen[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7};
    cost = static_cast<double>(whole) / kPowerOfTen[fractionDigits];
  }

  // Texts are copied whole from the line, which always holds the bytes
  // behind them: a copy of fixed size is cheaper than an exact one.
  auto setText = [](auto& text, const char* from, std::size_t n) {
    std::memcpy(text.bytes, from, sizeof text.bytes);
    text.size = static_cast<std::uint8_t>(n < sizeof text.bytes ? n : sizeof text.bytes);
  };
  static_assert(24 + sizeof call.deviceName.bytes <= kShortest);
  static_assert(sizeof call.number.bytes <= kTail);
  call.device = device;
  setText(call.deviceName, name, nameSize);
  // dd.mm.yy -> yymmdd, two bytes at a time
  std::memcpy(call.date.bytes, d + 6, 2);
  std::memcpy(call.date.bytes + 2, d + 3, 2);
  std::memcpy(call.date.bytes + 4, d, 2);
  call.date.size = sizeof call.date.bytes;
  std::memcpy(call.time.bytes, d + 9, sizeof call.time.bytes);
  call.time.size = sizeof call.time.bytes;
  setText(call.number, number, numberSize);
  call.cost = cost;
  call.duration = ClockSeconds(length);
  call.units = static_cast<std::int32_t>(unitCount);
  call.next = nullptr;
  return true;
#else
  (void)line;
  (void)device;
  (void)call;
  return false;
#endif
}

}  // namespace

void ParseCallFields(std::string_view line, std::uint8_t device, CallRecord& call) {
  if (ParseUsualCallFields(line, device, call)) return;
  // The field steps write only the bytes a text holds: the rest are zeros.
  call = CallRecord{};
  ParseCallFieldsStepwise(line, device, call);
}

void ParseCallFieldsStepwise(std::string_view line, std::uint8_t device, CallRecord& call) {
  call.device = device;
  call.date = DateToKey(Columns(line, 1, 8));
  SetText(call.time, Columns(line, 10, 8));
  std::string_view rest = line;
  SetText(call.deviceName, TakeDeviceName(rest));
  SetText(call.number, TakeNumber(rest));
  const UnitsAndCost taken = TakeUnitsAndCost(rest);
  call.units = taken.units;
  call.cost = taken.cost;
  call.duration = TakeDuration(rest);
  call.next = nullptr;
}

DeviceFieldResult ParseDeviceField(std::string_view line) {
  // Two digits, as the log writes the field: the number itself.
  if (line.size() >= 22 && IsDecimalDigit(line[20]) && IsDecimalDigit(line[21]))
    return {static_cast<std::uint8_t>((line[20] - '0') * 10 + (line[21] - '0')), 0};
  const std::string_view field = Columns(line, 21, 2);
  if (field.empty()) return {};
  std::string_view t = TrimBlanks(field);
  if (t.empty()) return {0, 2};  // blanks only: not a number
  unsigned base = 10;
  bool negative = false;
  if (t.front() == '-') {
    negative = true;
    t.remove_prefix(1);
  } else if (t.front() == '$') {
    base = 16;
    t.remove_prefix(1);
  }
  unsigned value = 0;
  int lastBad = 0;
  for (std::size_t i = 0; i < t.size(); ++i) {
    const int d = DigitValue(t[i], base);
    if (d < 0)
      lastBad = static_cast<int>(i) + 1;
    else
      value = value * base + static_cast<unsigned>(d);
  }
  if (lastBad != 0) return {0, lastBad};
  if (negative) value = 0u - value;
  return {static_cast<std::uint8_t>(value & 0xFFu), 0};
}
