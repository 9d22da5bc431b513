// kostbuch-report's command line and dates on any words: the parser never
// crashes, a run it accepts is consistent, and dates read back as written.
//
// Input: words separated by NUL bytes; the first word is also tried as a
// date, a month and a call's stored date.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_check.h"
#include "platform/cp850.h"
#include "report/dates.h"
#include "report/formats.h"
#include "report/options.h"

namespace {

void CheckDates(std::string_view word) {
  if (const std::optional<int> day = ParseDateOption(word)) {
    FUZZ_CHECK(ParseDateOption(IsoDay(*day)) == day);
    FUZZ_CHECK(*day >= 10101 && *day <= 99991231);
  }
  if (const std::optional<DayRange> month = ParseMonthOption(word)) {
    FUZZ_CHECK(month->first <= month->last && month->last - month->first <= 30);
    FUZZ_CHECK(IsoMonth(month->first) == word);
    FUZZ_CHECK(ParseDateOption(IsoDay(month->last)) == month->last);
  }
  const int call = DayOfCall(word.substr(0, 6));
  if (call != kNoDay) FUZZ_CHECK(call >= 19690000 && call <= 20689999);
  // Code page 850 goes to UTF-8 and back unchanged.
  FUZZ_CHECK(Cp850FromUtf8(Utf8From850(word)) == std::string(word));
  const std::string valid = ValidUtf8(word);
  FUZZ_CHECK(ValidUtf8(valid) == valid);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> words;
  std::size_t start = 0;
  while (start <= input.size() && words.size() < 32) {
    const std::size_t end = input.find('\0', start);
    words.emplace_back(input.substr(start, end == std::string_view::npos ? end : end - start));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  CheckDates(words.front());

  const ParsedCommandLine parsed = ParseReportCommandLine(words);
  if (parsed.action != ParsedCommandLine::Action::kRun) {
    FUZZ_CHECK(!parsed.text.empty());
    return 0;
  }
  const ReportOptions& options = parsed.options;
  FUZZ_CHECK(!options.logs.empty());
  FUZZ_CHECK(options.top == 0 || options.groupBy != GroupBy::kNone);
  FUZZ_CHECK(!options.legacy || (options.format == FindReportFormat("text") &&
                                 options.groupBy == GroupBy::kNone &&
                                 options.currency == Currency::kDM));
  const Selection& s = options.selection;
  FUZZ_CHECK(s.datesLimited || (s.firstDay == Selection{}.firstDay && s.lastDay == Selection{}.lastDay));
  return 0;
}
