#ifndef KOSTBUCH_REPORT_REPEATED_TEXT_H_
#define KOSTBUCH_REPORT_REPEATED_TEXT_H_

#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

#include "report/fields.h"

/// Texts of a row that repeat from call to call, made once and kept while
/// their source stays the same: a log's path, a device's name, a day.

/// The last text converted and what it gave: a field that repeats from
/// call to call (a log's path, a device's name) is converted once.
class ConvertedText {
 public:
  /// convert(result, source) appends the converted text to `result`.
  template <typename Convert>
  std::string_view ConvertedFrom(std::string_view source, Convert convert) {
    // Sizes, then bytes: a library compare of the views cost more than
    // the conversion it spares, per call.
    if (!held_ || source.size() != source_.size() ||
        (!source.empty() && std::memcmp(source.data(), source_.data(), source.size()) != 0)) {
      source_.assign(source);
      result_.clear();
      convert(result_, source);
      held_ = true;
    }
    return result_;
  }

 private:
  bool held_ = false;
  std::string source_;
  std::string result_;
};

/// IsoDay(day), made again only when the day changes: calls come in
/// order of time, so a day's calls stand together.
class IsoDayText {
 public:
  /// Needs kMaxIsoDay chars.
  char* Put(char* out, int day) {
    if (!held_ || day != day_) {
      day_ = day;
      size_ = static_cast<std::size_t>(PutIsoDay(text_, day) - text_);
      held_ = true;
    }
    std::memcpy(out, text_, kMaxIsoDay);
    return out + size_;
  }

 private:
  bool held_ = false;
  int day_ = 0;
  std::size_t size_ = 0;
  char text_[kMaxIsoDay] = {};
};

#endif  // KOSTBUCH_REPORT_REPEATED_TEXT_H_
