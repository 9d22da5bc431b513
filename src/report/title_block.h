#ifndef KOSTBUCH_REPORT_TITLE_BLOCK_H_
#define KOSTBUCH_REPORT_TITLE_BLOCK_H_

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "report/dates.h"
#include "report/options.h"

/// What a report says at its head: its title, the period it covers, the
/// selection and pricing applied, and the day it was made. Pure: texts are
/// UTF-8, days yyyymmdd.

/// The first and last day among the calls reported.
struct DaySpan {
  int first = kNoDay;
  int last = kNoDay;
  void Add(int day) {
    // Days are not negative and kNoDay is -1, the largest int unsigned and
    // the smallest signed: a minimum taken unsigned and a maximum signed pass
    // over it, and it stays where no day came.
    static_assert(kNoDay == -1);
    first = static_cast<int>(std::min(static_cast<unsigned>(first), static_cast<unsigned>(day)));
    last = std::max(last, day);
  }
};

struct TitleBlock {
  std::string title;
  std::string subject;  // one report of --split device: "Gerät: 24 \"Zi.4 Nowak\""; else empty
  std::string period;  // "März 1995", "1995", "01.03.1995 bis 15.03.1995", "keine Anrufe"
  int from = kNoDay;   // the period's first day; kNoDay: open
  int to = kNoDay;     // its last day; kNoDay: open
  std::vector<std::string> notes;  // selection, masking, pricing: one line each
  int created = kNoDay;            // the day the report was made
};

/// The block of a report titled `title` (--title replaces it) whose calls
/// fall on the days of `calls`.
TitleBlock MakeTitleBlock(const ReportOptions& options, std::string_view title, DaySpan calls);

/// The lines of the block for text and html: title, the subject when
/// there is one, "Zeitraum: …", the notes, "Erstellt am 17.12.2026".
std::vector<std::string> TitleLines(const TitleBlock& block);

/// dd.mm.yyyy ("01.03.1995").
std::string GermanDate(int day);

/// "März" for 3.
std::string_view GermanMonthName(int month);

#endif  // KOSTBUCH_REPORT_TITLE_BLOCK_H_
