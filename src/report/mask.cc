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
  // The call is the reader's own and read again: the copy is masked, its
  // other fields go on unchanged.
  ReportCall masked = call;
  MaskDigits(masked.record.number, digits_);
  next_.Call(masked);
}
