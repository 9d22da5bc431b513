/*
 * Checks how command line words and the span of days with calls become a report's title lines and
 * day range. The words go through ParseReportCommandLine; its options then go with a default title
 * and the span to MakeTitleBlock, whose bounds are compared along with the text from TitleLines. A
 * second test holds DaySpan alone against a plain minimum and maximum.
 */
#include "report/title_block.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

TEST(ReportTitleBlockTest, PeriodSelectionAndPricing) {
  // Filled out of order and with a kNoDay in between, so the span has to come out as 19950301 to
  // 19950330. Cases without a period option show these days in the title.
  DaySpan calls;
  calls.Add(19950302);
  calls.Add(kNoDay);
  calls.Add(19950330);
  calls.Add(19950301);
  struct Case {
    std::vector<std::string> words;
    DaySpan calls;
    std::vector<std::string> lines;
    // The expected bounds as yyyymmdd, last day included. kNoDay stands for an open end, as with
    // --from alone, and for both ends when there are no calls.
    int from, to;
  } cases[] = {
      {{"--month", "1995-03"}, calls,
       {"Einzelverbindungsnachweis", "Zeitraum: März 1995", "Erstellt am 05.01.1996"}, 19950301, 19950331},
      {{"--year", "1995", "--title", "Zi. 4"}, calls,
       {"Zi. 4", "Zeitraum: 1995", "Erstellt am 05.01.1996"}, 19950101, 19951231},
      {{"--from", "1995-03-01", "--to", "15.03.95"}, calls,
       {"Einzelverbindungsnachweis", "Zeitraum: 01.03.1995 bis 15.03.1995", "Erstellt am 05.01.1996"},
       19950301, 19950315},
      {{"--from", "1995-03-01"}, calls,
       {"Einzelverbindungsnachweis", "Zeitraum: ab 01.03.1995", "Erstellt am 05.01.1996"}, 19950301, kNoDay},
      {{"--to", "1995-03-15", "--month", "1995-03"}, calls,
       {"Einzelverbindungsnachweis", "Zeitraum: 01.03.1995 bis 15.03.1995", "Erstellt am 05.01.1996"},
       19950301, 19950315},
      {{"--month", "last"}, calls,
       {"Einzelverbindungsnachweis", "Zeitraum: Dezember 1995", "Erstellt am 05.01.1996"}, 19951201, 19951231},
      {{}, calls,
       {"Einzelverbindungsnachweis", "Zeitraum: 01.03.1995 bis 30.03.1995", "Erstellt am 05.01.1996"},
       19950301, 19950330},
      {{}, DaySpan{}, {"Einzelverbindungsnachweis", "Zeitraum: keine Anrufe", "Erstellt am 05.01.1996"}, kNoDay,
       kNoDay},
      {{"-d", "23,21", "-n", "0612", "-z", "--unit-price", "0,0575", "--markup", "7,5", "-c", "EUR"}, calls,
       {"Einzelverbindungsnachweis", "Zeitraum: 01.03.1995 bis 30.03.1995",
        "Geräte: 21, 23; Nummern ab: 0612; ohne Anrufe zu 0,00",
        "Preis je Einheit: 0,0575 EUR; Aufschlag: 7,5 %", "Erstellt am 05.01.1996"},
       19950301, 19950330},
      {{"--unit-price", "1"}, calls,
       {"Einzelverbindungsnachweis", "Zeitraum: 01.03.1995 bis 30.03.1995", "Preis je Einheit: 1,00 DM",
        "Erstellt am 05.01.1996"},
       19950301, 19950330},
  };
  for (const Case& c : cases) {
    // Reading words[1] relies on a case having either no words or at least two.
    SCOPED_TRACE(c.words.empty() ? "" : c.words.front() + " " + c.words[1]);
    // The fixed day of making, 5 January 1996, is what turns "last" into December 1995 and gives
    // the "Erstellt am" line.
    const ParsedCommandLine parsed = ParseReportCommandLine(c.words, 19960105);
    ASSERT_EQ(parsed.action, ParsedCommandLine::Action::kRun) << parsed.text;
    const TitleBlock block = MakeTitleBlock(parsed.options, "Einzelverbindungsnachweis", c.calls);
    EXPECT_EQ(TitleLines(block), c.lines);
    EXPECT_EQ(block.from, c.from);
    EXPECT_EQ(block.to, c.to);
  }
}

// The span of days added is the first and last day among them, kNoDay
// passed over: days in any order, none, only kNoDay, and generated ones.
TEST(ReportTitleBlockTest, DaySpanOfTheDaysAdded) {
  std::vector<std::vector<int>> runs = {
      {}, {kNoDay}, {kNoDay, kNoDay}, {19950302}, {kNoDay, 19950302, kNoDay}, {20681231, 19690101, 19950302},
      {0, kNoDay, 99999999}, {19950302, 19950301, 19950303, kNoDay}};
  std::uint32_t state = 1995;
  for (int i = 0; i < 2000; ++i) {
    std::vector<int> run;
    for (int k = 0; k < i % 9; ++k) {
      state = state * 1103515245u + 12345u;
      // About one draw in sixteen is kNoDay; the others lie between 19690101 and 20738676. Many
      // are no calendar dates, but the span is compared as plain integers.
      run.push_back((state >> 28) == 0 ? kNoDay : 19690101 + static_cast<int>(state >> 8 & 0xFFFFF));
    }
    runs.push_back(run);
  }
  for (const std::vector<int>& run : runs) {
    int first = kNoDay, last = kNoDay;
    for (const int day : run) {
      if (day == kNoDay) continue;
      if (first == kNoDay || day < first) first = day;
      if (last == kNoDay || day > last) last = day;
    }
    DaySpan span;
    for (const int day : run) span.Add(day);
    ASSERT_EQ(span.first, first);
    ASSERT_EQ(span.last, last);
  }
}

}  // namespace
