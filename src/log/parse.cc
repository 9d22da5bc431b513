#include "log/parse.h"

#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

#include "log/line.h"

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

// SkipUnits and TakeCost both ask whether "keine" stands in the remainder;
// SkipUnits leaves a remainder that holds it unchanged and only shortens
// one that does not, so the answer found once serves both.
void SkipUnitsKnowing(std::string_view& rest, bool keine) {
  if (keine) return;
  TakeUpTo(rest, ' ');
  rest = TrimBlanks(rest);
  TakeUpTo(rest, ' ');
  rest = TrimBlanks(rest);
}

double TakeCostKnowing(std::string_view& rest, bool keine) {
  if (keine) {
    const std::size_t dauer = FindText(rest, "Dauer");
    if (dauer != std::string_view::npos) rest.remove_prefix(dauer);
    return 0.0;
  }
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
  return RealFromText(std::string_view(text, n));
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

void SkipUnits(std::string_view& rest) { SkipUnitsKnowing(rest, HoldsKeine(rest)); }

double TakeCost(std::string_view& rest) { return TakeCostKnowing(rest, HoldsKeine(rest)); }

std::int32_t TakeDuration(std::string_view& rest) {
  TakeUpTo(rest, ' ');
  rest = TrimBlanks(rest);
  const std::string_view length = rest.substr(0, 8);
  rest.remove_prefix(length.size());
  return DurationToSeconds(length);
}

namespace {

// The n bytes at p equal `text` (4 <= n): loads of 8 or 4 bytes, the last
// one overlapping, where a library call for a few bytes would cost more.
inline bool SameBytes(const char* p, std::string_view text) {
  const std::size_t n = text.size();
  auto load = [](const char* from, auto word) {
    std::memcpy(&word, from, sizeof word);
    return word;
  };
  if (n < 8)
    return load(p, std::uint32_t{}) == load(text.data(), std::uint32_t{}) &&
           load(p + n - 4, std::uint32_t{}) == load(text.data() + n - 4, std::uint32_t{});
  for (std::size_t i = 0; i + 8 < n; i += 8)
    if (load(p + i, std::uint64_t{}) != load(text.data() + i, std::uint64_t{})) return false;
  return load(p + n - 8, std::uint64_t{}) == load(text.data() + n - 8, std::uint64_t{});
}

// The fields of a call line of the usual shape, with the result of the
// field steps below taken the short way: fields apart by the usual single
// blanks and commas, a cost of digits "," digits that fits the cost text (or
// "keine Einheiten"), "Dauer" and a length hh:mm:ss. False, with `call`
// unfinished, for any other line.
bool ParseUsualCallFields(std::string_view line, CallRecord& call) {
#if FLT_EVAL_METHOD == 0
  const std::size_t n = line.size();
  // Without blanks at the end, no step's trimming reaches the end.
  if (n < 25 || line[n - 1] == ' ') return false;
  const char* const end = line.data() + n;
  auto find = [end](const char* p, char c) {
    return p + line_detail::FindByte(p, static_cast<std::size_t>(end - p), c);
  };
  auto holdsK = [](const char* from, const char* to) {
    const auto size = static_cast<std::size_t>(to - from);
    return line_detail::FindByte(from, size, 'k') != size;
  };
  auto isTime = [](const char* t) {
    return t[2] == ':' && t[5] == ':' && IsDecimalDigit(t[0]) && IsDecimalDigit(t[1]) &&
           IsDecimalDigit(t[3]) && IsDecimalDigit(t[4]) && IsDecimalDigit(t[6]) &&
           IsDecimalDigit(t[7]);
  };
  // A text copied whole where the line holds the bytes: a copy of fixed
  // size is cheaper than an exact one, and only `size` bytes count.
  auto setText = [end](auto& text, const char* from, const char* to) {
    if (end - from >= static_cast<std::ptrdiff_t>(sizeof text.bytes)) {
      std::memcpy(text.bytes, from, sizeof text.bytes);
      const auto n = static_cast<std::size_t>(to - from);
      text.size = static_cast<std::uint8_t>(n < sizeof text.bytes ? n : sizeof text.bytes);
    } else {
      SetText(text, std::string_view(from, static_cast<std::size_t>(to - from)));
    }
  };
  auto seconds = [](const char* t) {
    auto two = [t](int i) { return (t[i] - '0') * 10 + (t[i + 1] - '0'); };
    return two(0) * 3600 + two(3) * 60 + two(6);
  };
  constexpr std::string_view kDauer = "Dauer ";
  constexpr std::string_view kKeine = "keine Einheiten, Dauer ";
  constexpr std::string_view kUnits = "Einheiten,";
  constexpr std::string_view kEnd = " Gespr\x84" "chsende";

  // 'name' 'number', as TakeDeviceName and TakeNumber take them.
  const char* p = line.data() + 24;
  const char* q = find(p, '\'');
  if (end - q < 3 || q[1] != ' ' || q[2] != '\'') return false;
  setText(call.deviceName, p, q);
  p = q + 3;
  q = find(p, '\'');
  if (end - q < 4 || q[1] != ',' || q[2] != ' ') return false;
  setText(call.number, p, q);
  p = q + 3;

  if (static_cast<std::size_t>(end - p) >= kKeine.size() + 8 &&
      SameBytes(p, kKeine)) {
    // No units, no cost; the length behind the first "Dauer".
    p += kKeine.size();
    if (!isTime(p)) return false;
    call.cost = 0.0;
    call.duration = seconds(p);
    return true;
  }
  // Units: digits, a blank, a word and a blank. "keine" needs a "k".
  if (!IsDecimalDigit(*p)) return false;
  while (p != end && IsDecimalDigit(*p)) ++p;
  if (end - p < 2 || *p != ' ' || p[1] == ' ') return false;
  ++p;
  if (end - p >= static_cast<std::ptrdiff_t>(kUnits.size()) + 1 && SameBytes(p, kUnits) &&
      p[kUnits.size()] == ' ') {
    q = p + kUnits.size();
  } else {
    q = find(p, ' ');
    if (holdsK(p, q)) return false;
  }
  if (end - q < 2 || q[1] == ' ') return false;
  p = q + 1;

  // The cost: digits "," digits "," and a blank.
  std::uint64_t whole = 0;
  const char* const costFrom = p;
  for (; p != end && IsDecimalDigit(*p); ++p) whole = whole * 10 + static_cast<unsigned>(*p - '0');
  const auto intDigits = static_cast<std::size_t>(p - costFrom);
  if (intDigits == 0 || p == end || *p != ',') return false;
  const char* const fractionFrom = ++p;
  for (; p != end && IsDecimalDigit(*p); ++p) whole = whole * 10 + static_cast<unsigned>(*p - '0');
  const auto fractionDigits = static_cast<std::size_t>(p - fractionFrom);
  if (fractionDigits == 0 || intDigits + 1 + fractionDigits > kCostTextCapacity) return false;
  if (end - p < 2 + static_cast<std::ptrdiff_t>(kDauer.size()) + 8 || p[0] != ',' || p[1] != ' ')
    return false;
  p += 2;
  if (!SameBytes(p, kDauer)) return false;
  p += kDauer.size();
  if (!isTime(p)) return false;
  const char* const tail = p + 8;
  if (!(end - tail == static_cast<std::ptrdiff_t>(kEnd.size()) && SameBytes(tail, kEnd)) &&
      holdsK(tail, end))
    return false;
  // As RealFromText: both numbers exact doubles, one rounding.
  static constexpr double kPowerOfTen[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7};
  call.cost = static_cast<double>(whole) / kPowerOfTen[fractionDigits];
  call.duration = seconds(p);
  return true;
#else
  (void)line;
  (void)call;
  return false;
#endif
}

}  // namespace

void ParseCallFields(std::string_view line, std::uint8_t device, CallRecord& call) {
  call.device = device;
  call.next = nullptr;
  if (line.size() >= 25) {
    const char* const d = line.data();
    const char date[6] = {d[6], d[7], d[3], d[4], d[0], d[1]};
    std::memcpy(call.date.bytes, date, 6);
    call.date.size = 6;
    std::memcpy(call.time.bytes, d + 9, 8);
    call.time.size = 8;
    if (ParseUsualCallFields(line, call)) return;
  }
  ParseCallFieldsStepwise(line, device, call);
}

void ParseCallFieldsStepwise(std::string_view line, std::uint8_t device, CallRecord& call) {
  call.device = device;
  call.date = DateToKey(Columns(line, 1, 8));
  SetText(call.time, Columns(line, 10, 8));
  std::string_view rest = line;
  SetText(call.deviceName, TakeDeviceName(rest));
  SetText(call.number, TakeNumber(rest));
  const bool keine = HoldsKeine(rest);
  SkipUnitsKnowing(rest, keine);
  call.cost = TakeCostKnowing(rest, keine);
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
