#ifndef KOSTBUCH_REPORT_REPEATED_TEXT_H_
#define KOSTBUCH_REPORT_REPEATED_TEXT_H_

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "log/bytes.h"
#include "log/text.h"
#include "report/fields.h"
#include "report/title_block.h"

/// Texts of a row that repeat from call to call, made once and kept while
/// their source stays the same: a log's path, a device's name, a day.

/// Room behind a row's end that PutHeld may write over.
inline constexpr std::size_t kHeldSlack = 32;

namespace repeated_text_detail {

// Whether `a` and `b` hold the same bytes: sixteen at a time, the last
// sixteen overlapping; a library compare cost more than the conversion it
// spares, per call.
inline bool SameBytes(std::string_view a, std::string_view b) {
  const std::size_t n = a.size();
  if (n != b.size()) return false;
  const char* const x = a.data();
  const char* const y = b.data();
  auto differ16 = [x, y](std::size_t at) {
    return ((Load8(x + at) ^ Load8(y + at)) | (Load8(x + at + 8) ^ Load8(y + at + 8))) != 0;
  };
  if (n < 16) {
    for (std::size_t i = 0; i < n; ++i)
      if (x[i] != y[i]) return false;
    return true;
  }
  for (std::size_t i = 0; i + 16 < n; i += 16)
    if (differ16(i)) return false;
  return !differ16(n - 16);
}

// Texts whose size byte and bytes fit in two overlapping vectors of
// sixteen are compared in those two.
template <std::size_t N>
inline constexpr bool kTwoVectors = sizeof(FixedText<N>) == N + 1 && N + 1 >= 16 && N + 1 <= 32;

#if defined(__SSE2__)
// Bit i set: byte i of the two texts, the size byte first, is the same.
template <std::size_t N>
[[gnu::always_inline]] inline std::uint64_t SameBytesOf(const FixedText<N>& a, const FixedText<N>& b) {
  auto same = [&a, &b](std::size_t at) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(reinterpret_cast<const char*>(&a) + at));
    const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(reinterpret_cast<const char*>(&b) + at));
    return std::uint64_t{static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, y)))};
  };
  constexpr std::size_t kSecond = N + 1 - 16;
  return same(0) | same(kSecond) << kSecond;
}
inline constexpr bool kVectorCompare = true;
#else
template <std::size_t N>
std::uint64_t SameBytesOf(const FixedText<N>&, const FixedText<N>&) { return 0; }
inline constexpr bool kVectorCompare = false;
#endif

}  // namespace repeated_text_detail

/// Whether two record texts hold the same text: the bytes behind their
/// size, left from other texts, do not count. A size beyond N (a mark for
/// no text) matches no text.
template <std::size_t N>
[[gnu::always_inline]] inline bool SameText(const FixedText<N>& a, const FixedText<N>& b) {
  static_assert(N >= 8, "eight bytes are read at a time");
  if constexpr (repeated_text_detail::kVectorCompare && repeated_text_detail::kTwoVectors<N>) {
    // The size byte and a's bytes: bits 0 to a.size. A size of N + 1 (no
    // text) reaches past the bytes compared and so matches nothing; the
    // mask keeps the shift defined for any size byte.
    const std::uint64_t needed = (std::uint64_t{2} << (a.size & 63)) - 1;
    return (~repeated_text_detail::SameBytesOf(a, b) & needed) == 0;
  }
  const std::size_t n = a.size;
  if (n != b.size) return false;
  auto differ = [&a, &b](std::size_t at) { return Load8(a.bytes + at) ^ Load8(b.bytes + at); };
  if (n < 8) {
    const std::uint64_t keep = (std::uint64_t{1} << (8 * n)) - 1;
    return (differ(0) & keep) == 0;
  }
  // The first eight and the last eight bytes, and any between.
  std::uint64_t found = differ(0) | differ(n - 8);
  if constexpr (N > 16) {
    for (std::size_t i = 8; i + 8 < n; i += 8) found |= differ(i);
  }
  return found == 0;
}

/// A converted text held with kHeldSlack bytes behind it, which PutHeld
/// copies that many at a time.
class HeldText {
 public:
  /// convert(result) appends the text.
  template <typename Convert>
  void Make(Convert convert) {
    text_.clear();
    convert(text_);
    size_ = text_.size();
    // PutHeldWide reads twice the slack from the start.
    text_.append(size_ < kHeldSlack ? 2 * kHeldSlack - size_ : kHeldSlack, '\0');
  }
  std::string_view view() const { return std::string_view(text_.data(), size_); }
  /// Copies the text to `out`, where room for its size plus kHeldSlack
  /// bytes is; gives the end of the text.
  [[gnu::always_inline]] char* PutHeld(char* out) const {
    const char* from = text_.data();
    std::memcpy(out, from, kHeldSlack);
    if (size_ > kHeldSlack) {
      // A log's part or a json front: mostly within a second block.
      std::memcpy(out + kHeldSlack, from + kHeldSlack, kHeldSlack);
      for (std::size_t i = 2 * kHeldSlack; i < size_; i += kHeldSlack) std::memcpy(out + i, from + i, kHeldSlack);
    }
    return out + size_;
  }
  /// The same for a text known to be at most kHeldSlack bytes long: one
  /// copy, no test of the size.
  [[gnu::always_inline]] char* PutShortHeld(char* out) const {
    std::memcpy(out, text_.data(), kHeldSlack);
    return out + size_;
  }
  /// The same with twice the slack copied at once, for texts mostly longer
  /// than the slack (a json object's front, a log's part): one test of the
  /// size fewer. Needs room for the size plus 2 * kHeldSlack bytes.
  [[gnu::always_inline]] char* PutHeldWide(char* out) const {
    const char* from = text_.data();
    std::memcpy(out, from, 2 * kHeldSlack);
    for (std::size_t i = 2 * kHeldSlack; i < size_; i += kHeldSlack) std::memcpy(out + i, from + i, kHeldSlack);
    return out + size_;
  }
  std::size_t size() const { return size_; }

 private:
  std::string text_ = std::string(2 * kHeldSlack, '\0');
  std::size_t size_ = 0;
};

/// The last text converted and what it gave: a field that repeats from
/// call to call (a log's path) is converted once.
class ConvertedText {
 public:
  /// convert(result, source) appends the converted text to `result`.
  template <typename Convert>
  const HeldText& ConvertedFrom(std::string_view source, Convert convert) {
    if (!held_ || !repeated_text_detail::SameBytes(source, source_)) {
      source_.assign(source);
      result_.Make([&](std::string& out) { convert(out, source); });
      held_ = true;
    }
    return result_;
  }
  /// What the last text converted gave.
  const HeldText& held() const { return result_; }

 private:
  bool held_ = false;
  std::string source_;
  HeldText result_;
};

/// The same for a source that stays unchanged at its place while it is
/// given here, as the log paths of a reading run (read_calls.h): the same
/// place and size are the same text, and no byte is compared; a source at
/// another place is compared as ConvertedText compares it.
class ConvertedPlacedText {
 public:
  /// convert(result, source) appends the converted text to `result`.
  template <typename Convert>
  const HeldText& ConvertedFrom(std::string_view source, Convert convert) {
    if (source.data() != place_ || source.size() != size_) [[unlikely]] {
      text_.ConvertedFrom(source, convert);
      place_ = source.data();
      size_ = source.size();
    }
    return text_.held();
  }

 private:
  ConvertedText text_;
  const char* place_ = nullptr;
  // No text is that long: the first source is converted, an empty one too.
  std::size_t size_ = std::string_view::npos;
};

/// No data kept beside a ConvertedRecordText.
struct NothingBeside {};

/// The same for a record's text (a device's name), with `Beside` (a
/// device's totals) kept in the same slot. Its size a power of two: a
/// table of them, one for each device, is indexed by a shift.
template <std::size_t N, typename Beside = NothingBeside>
class alignas(128) ConvertedRecordText {
 public:
  /// convert(result, source) appends the converted text to `result`.
  template <typename Convert>
  const HeldText& ConvertedFrom(const FixedText<N>& source, Convert convert) {
    if (!SameText(source, source_)) {
      source_ = source;
      result_.Make([&](std::string& out) { convert(out, TextView(source)); });
    }
    return result_;
  }
  /// The last text given; its size is beyond N before the first.
  const FixedText<N>& source() const { return source_; }
  Beside& beside() { return beside_; }
  const Beside& beside() const { return beside_; }

 private:
  static_assert(N < 255, "a size beyond N marks that no text is held");
  FixedText<N> source_ = {N + 1, {}};
  HeldText result_;
  [[no_unique_address]] Beside beside_{};
};

/// PutWhole(out, line) for the line numbers of a log, which grow slowly:
/// all but the last four digits are made again only when they change.
class LineNumberText {
 public:
  /// Needs kMaxIntText chars.
  [[gnu::always_inline]] char* Put(char* out, std::int64_t line) {
    // Within the ten thousand held: the digits in front as held, then the
    // distance from its first line in four digits. One subtraction, no
    // division; every other line wraps to 10000 or more.
    const std::uint64_t low = static_cast<std::uint64_t>(line) - base_;
    if (low < 10000) [[likely]] {
      std::memcpy(out, highText_, sizeof highText_);
      return report_fields_detail::PutFour(out + highSize_, static_cast<unsigned>(low));
    }
    return PutOther(out, line);
  }

 private:
  // A line of another ten thousand. Held from 10^4 to below 10^8, where
  // one to four digits stand in front of the four; else as PutWhole.
  [[gnu::noinline]] char* PutOther(char* out, std::int64_t line) {
    if (static_cast<std::uint64_t>(line) - 10000 >= 100000000 - 10000) return PutWhole(out, line);
    const auto value = static_cast<unsigned>(line);
    const unsigned high = value / 10000;
    base_ = std::uint64_t{high} * 10000;
    highSize_ = static_cast<std::size_t>(report_fields_detail::PutUpTo4(highText_, high) - highText_);
    std::memcpy(out, highText_, sizeof highText_);
    return report_fields_detail::PutFour(out + highSize_, value - high * 10000);
  }

  // The first line of the ten thousand held, and its digits in front:
  // 10000 to 19999 at the start.
  std::uint64_t base_ = 10000;
  std::size_t highSize_ = 1;
  char highText_[4] = {'1'};
};

/// IsoDay(day), made again only when the day changes: calls come in
/// order of time, so a day's calls stand together.
class IsoDayText {
 public:
  /// Needs kMaxIsoDay chars.
  char* Put(char* out, int day) {
    if (day != day_) [[unlikely]] {
      day_ = day;
      size_ = static_cast<std::size_t>(PutIsoDay(text_, day) - text_);
    }
    std::memcpy(out, text_, kMaxIsoDay);
    return out + size_;
  }

 private:
  // No int is this day: the first is made.
  std::int64_t day_ = std::int64_t{std::numeric_limits<int>::min()} - 1;
  std::size_t size_ = 0;
  char text_[kMaxIsoDay] = {};
};

/// The same for json: the day in quotes, or null for kNoDay.
class JsonDayText {
 public:
  /// Room that Put needs.
  static constexpr std::size_t kRoom = 32;
  /// The longest text that may follow the day.
  static constexpr std::size_t kMostBehind = kRoom - kMaxIsoDay - 2;
  /// `behind` (at most kMostBehind chars, outliving this) follows each day:
  /// the name of the field behind it, held with the day.
  explicit JsonDayText(std::string_view behind = {}) : behind_(behind.substr(0, kMostBehind)) {}
  char* Put(char* out, int day) {
    if (day != day_) [[unlikely]] Make(day);
    std::memcpy(out, text_, kRoom);
    return out + size_;
  }
  /// The first and last of the days given: each day is made when it
  /// differs from the one before, so the days made span them all.
  const DaySpan& days() const { return days_; }

 private:
  void Make(int day) {
    day_ = day;
    days_.Add(day);
    char* end = text_;
    if (day == kNoDay) {
      end = PutText(end, "null");
    } else {
      *end++ = '"';
      end = PutIsoDay(end, day);
      *end++ = '"';
    }
    end = PutText(end, behind_);
    size_ = static_cast<std::size_t>(end - text_);
  }

  static_assert(kMaxIsoDay + 2 <= kRoom);
  std::string_view behind_;
  // No int is this day: the first is made.
  std::int64_t day_ = std::int64_t{std::numeric_limits<int>::min()} - 1;
  std::size_t size_ = 0;
  char text_[kRoom] = {};
  DaySpan days_;
};

#endif  // KOSTBUCH_REPORT_REPEATED_TEXT_H_
