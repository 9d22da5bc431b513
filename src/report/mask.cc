#include "report/mask.h"

std::string MaskedText(std::string_view number, int digits) {
  std::string text(number);
  for (std::size_t i = text.size(); i > 0 && digits > 0; --i) {
    if (text[i - 1] < '0' || text[i - 1] > '9') continue;
    text[i - 1] = 'x';
    --digits;
  }
  return text;
}

void MaskingSink::Call(const ReportCall& call) {
  // The record is the reader's own and read again for every line: the copy
  // is masked, the call's other fields go on unchanged.
  CallRecord record = call.record;
  MaskDigits(record.number, digits_);
  next_.Call(ReportCall{record, call.day, call.cents, call.log, call.line, call.party});
}
