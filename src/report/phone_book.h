#ifndef KOSTBUCH_REPORT_PHONE_BOOK_H_
#define KOSTBUCH_REPORT_PHONE_BOOK_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "report/read_calls.h"

/// --phonebook: the names of the parties called. A csv file of UTF-8 lines
/// "number,name" ("#" begins a comment line, blank lines and a first line
/// "number,name" are passed over, a name in double quotes may hold commas
/// and "" for a quote). Blanks and - / ( ) . in a number are dropped; the
/// rest are digits, +, * and #. A number ending in "*" names every number
/// that begins so, the longest such entry winning; a number listed whole
/// wins over every such entry. Every name is kept once, made safe to show:
/// control characters and those that turn the direction of text are
/// replaced (control bytes by their pictures, others by U+FFFD).

class PhoneBook {
 public:
  /// Reads `text`; on a wrong line, nothing, and `error` "LINE: why" (German).
  static std::optional<PhoneBook> Parse(std::string_view text, std::string& error);

  /// The name of `number` (code page 850, as the log gives it): NUL-ended
  /// UTF-8 in the book's own storage, or null when it names none.
  const char* Find(std::string_view number) const;

  /// How many numbers and beginnings the book names.
  std::size_t size() const { return whole_.size() + beginnings_.size(); }

 private:
  std::string_view KeyAt(std::uint32_t at) const;
  const char* Search(const std::vector<std::uint32_t>& keys, std::string_view key) const;

  std::string storage_;  // "number\0name\0" for every entry
  std::vector<std::uint32_t> whole_;       // offsets of whole numbers, by number
  std::vector<std::uint32_t> beginnings_;  // offsets of beginnings (without "*"), by beginning
  std::size_t longestBeginning_ = 0;
};

/// Gives every call the name the book has for its number and hands it on.
class NamingSink : public CallSink {
 public:
  NamingSink(const PhoneBook& book, CallSink& next) : book_(book), next_(next) {}
  void Call(const ReportCall& call) override;
  void SkippedZero(std::uint8_t device) override { next_.SkippedZero(device); }
  void SkippedZeroCall(const ReportCall& call) override { next_.SkippedZeroCall(call); }
  void Unselected(const CallRecord& record) override { next_.Unselected(record); }

 private:
  const PhoneBook& book_;
  CallSink& next_;
};

#endif  // KOSTBUCH_REPORT_PHONE_BOOK_H_
