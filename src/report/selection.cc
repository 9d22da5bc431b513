#include "report/selection.h"

#include "log/text.h"

Choice Choose(const Selection& selection, const CallRecord& call, int day) {
  if (selection.datesLimited &&
      (day == kNoDay || day < selection.firstDay || day > selection.lastDay))
    return Choice::kOut;
  if (!selection.TakesDevice(call.device)) return Choice::kOut;
  if (!TextView(call.number).starts_with(selection.numberPrefix)) return Choice::kOut;
  if (selection.skipZero && call.cost == 0) return Choice::kSkippedZero;
  return Choice::kIn;
}
