/*
 * Builds the head of a report from its options and the span of days its calls cover.
 * MakeTitleBlock gathers the parts and leaves those that do not apply empty; TitleLines then puts
 * them in their fixed order and drops the empty ones. Days are split by division, so 19950301
 * gives year 1995, month 3 and day 1. Nothing is kept from one call to the next.
 */
#include "report/title_block.h"

#include "log/bytes.h"
#include "platform/cp850.h"

namespace {

void AppendTwoDigits(std::string& out, int value) {
  char digits[2];
  out.append(digits, PutTwoDigits(digits, static_cast<unsigned>(value % 100)));
}

// A decimal of `places` places kept as a whole number, with a comma and at
// least `shown` places: 600 (4 places, 2 shown) is "0,06", 575 is "0,0575".
std::string GermanDecimal(std::int64_t value, int places, int shown) {
  std::int64_t scale = 1;
  for (int i = 0; i < places; ++i) scale *= 10;
  std::string text = std::to_string(value / scale);
  // Adding scale puts a 1 ahead of the fraction, which keeps its leading zeros until substr drops
  // the 1: 600 of 4 places gives 10600, then "0600", and the trimming below leaves "06".
  std::string fraction = std::to_string(scale + value % scale).substr(1);
  while (static_cast<int>(fraction.size()) > shown && fraction.back() == '0') fraction.pop_back();
  // With shown 0 the fraction can be trimmed away whole, and the comma goes with it: 1500 of 2
  // places is "15", 1250 is "12,5".
  if (!fraction.empty()) text += "," + fraction;
  return text;
}

// Returns the period's text and sets from and to on every path, with kNoDay for an open end.
std::string Period(const ReportOptions& options, DaySpan calls, int& from, int& to) {
  const Selection& s = options.selection;
  const Selection all;
  switch (options.period) {
    case PeriodKind::kMonth:
      from = s.firstDay;
      to = s.lastDay;
      return std::string(GermanMonthName(s.firstDay / 100 % 100)) + " " + std::to_string(s.firstDay / 10000);
    case PeriodKind::kYear:
      from = s.firstDay;
      to = s.lastDay;
      return std::to_string(s.firstDay / 10000);
    case PeriodKind::kRange:
      // A bound still equal to that of a default Selection was not narrowed, so it counts as open.
      from = s.firstDay == all.firstDay ? kNoDay : s.firstDay;
      to = s.lastDay == all.lastDay ? kNoDay : s.lastDay;
      if (from == kNoDay) return "bis " + GermanDate(to);
      if (to == kNoDay) return "ab " + GermanDate(from);
      return GermanDate(from) + " bis " + GermanDate(to);
    case PeriodKind::kNone:
      break;
  }
  // Without a chosen period the days of the calls stand in for it; first is still kNoDay when no
  // day was added.
  from = calls.first;
  to = calls.last;
  if (from == kNoDay) return "keine Anrufe";
  return GermanDate(from) + " bis " + GermanDate(to);
}

}  // namespace

std::string_view GermanMonthName(int month) {
  static constexpr std::string_view kNames[12] = {
      "Januar", "Februar", "März",      "April",   "Mai",      "Juni",
      "Juli",   "August",  "September", "Oktober", "November", "Dezember"};
  // The view points into static storage, so it stays valid after the return.
  return month >= 1 && month <= 12 ? kNames[month - 1] : std::string_view("?");
}

std::string GermanDate(int day) {
  if (day == kNoDay) return "";
  std::string text;
  AppendTwoDigits(text, day % 100);
  text += '.';
  AppendTwoDigits(text, day / 100 % 100);
  text += '.';
  text += std::to_string(day / 10000);
  return text;
}

TitleBlock MakeTitleBlock(const ReportOptions& options, std::string_view title, DaySpan calls) {
  TitleBlock block;
  block.title = options.title.empty() ? std::string(title) : options.title;
  // Period also fills block.from and block.to, through its reference parameters.
  block.period = Period(options, calls, block.from, block.to);

  const Selection& s = options.selection;
  std::string selection;
  // Joins the parts with "; ", so that the whole selection makes a single note.
  auto add = [&selection](const std::string& part) {
    if (!selection.empty()) selection += "; ";
    selection += part;
  };
  if (options.splitDevice != 0) {
    // A report of one device names it, and its name, instead of the devices chosen.
    block.subject = "Gerät: " + std::to_string(options.splitDevice);
    if (!options.splitName.empty()) block.subject += " \"" + Utf8From850(options.splitName) + "\"";
  } else if (!s.devices.all()) {
    std::string devices = "Geräte: ";
    bool first = true;
    for (int device = kFirstDevice; device <= kLastDevice; ++device) {
      if (!s.TakesDevice(device)) continue;
      if (!first) devices += ", ";
      first = false;
      devices += std::to_string(device);
    }
    add(devices);
  }
  if (!s.numberPrefix.empty()) add("Nummern ab: " + Utf8From850(s.numberPrefix));
  if (s.skipZero) add("ohne Anrufe zu 0,00");
  if (!selection.empty()) block.notes.push_back(selection);
  if (options.mask == 1) block.notes.push_back("Nummern ohne die letzte Ziffer");
  if (options.mask > 1)
    block.notes.push_back("Nummern ohne die letzten " + std::to_string(options.mask) + " Ziffern");

  std::string pricing;
  // A price of 0 is still shown, as "0,00"; only a negative one leaves the note out.
  if (options.unitPrice >= 0)
    pricing = "Preis je Einheit: " + GermanDecimal(options.unitPrice, 4, 2) + " " +
              std::string(CurrencyName(options.currency));
  if (options.markup != 0) {
    if (!pricing.empty()) pricing += "; ";
    pricing += "Aufschlag: " + GermanDecimal(options.markup, 2, 0) + " %";
  }
  if (!pricing.empty()) block.notes.push_back(pricing);
  block.created = options.today;
  return block;
}

std::vector<std::string> TitleLines(const TitleBlock& block) {
  std::vector<std::string> lines = {block.title};
  if (!block.subject.empty()) lines.push_back(block.subject);
  lines.push_back("Zeitraum: " + block.period);
  lines.insert(lines.end(), block.notes.begin(), block.notes.end());
  if (block.created != kNoDay) lines.push_back("Erstellt am " + GermanDate(block.created));
  return lines;
}
