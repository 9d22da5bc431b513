/*
 * Decides for one call whether a report takes it, and words the message for a report that selected
 * none.
 */
#include "report/selection.h"

#include "log/text.h"
#include "report/dates.h"

Choice Choose(const Selection& selection, const CallRecord& call, int day) {
  if (selection.datesLimited &&
      (day == kNoDay || day < selection.firstDay || day > selection.lastDay))
    return Choice::kOut;
  if (!selection.TakesDevice(call.device)) return Choice::kOut;
  if (!selection.numberPrefix.empty() &&
      !TextView(call.number).starts_with(selection.numberPrefix))
    return Choice::kOut;
  // Tested last, so only calls that passed the dates, device and number count as skipped for zero
  // cost.
  if (selection.skipZero && call.cost == 0) return Choice::kSkippedZero;
  return Choice::kIn;
}

std::string NoCallsText(const Selection& selection, std::string_view open) {
  // A default Selection supplies the ends that mean no limit.
  const Selection all;
  std::string text = "keine Anrufe im Zeitraum ";
  text += selection.firstDay == all.firstDay ? std::string(open) : IsoDay(selection.firstDay);
  text += " bis ";
  text += selection.lastDay == all.lastDay ? std::string(open) : IsoDay(selection.lastDay);
  return text;
}
