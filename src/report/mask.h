#ifndef KOSTBUCH_REPORT_MASK_H_
#define KOSTBUCH_REPORT_MASK_H_

#include <string>
#include <string_view>

#include "log/text.h"
#include "report/read_calls.h"

/// --mask: called numbers shown without their last digits. The calls are
/// chosen on the full number before; what every format and grouping sees
/// afterwards is the shortened one.

/// The fewest and most digits --mask hides.
inline constexpr int kFewestMasked = 1;
inline constexpr int kMostMasked = 9;

/// `number` with its last `digits` digits ('0' to '9') each replaced by 'x';
/// any other byte stays where it is. A number of fewer digits loses all.
template <std::size_t N>
void MaskDigits(FixedText<N>& number, int digits) {
  for (std::size_t i = number.size; i > 0 && digits > 0; --i) {
    char& c = number.bytes[i - 1];
    if (c < '0' || c > '9') continue;
    c = 'x';
    --digits;
  }
}

/// The same for a text (code page 850).
std::string MaskedText(std::string_view number, int digits);

/// Hands every call on to `next` with its number masked.
class MaskingSink : public CallSink {
 public:
  MaskingSink(int digits, CallSink& next) : digits_(digits), next_(next) {}
  void Call(const ReportCall& call) override;
  void SkippedZero(std::uint8_t device) override { next_.SkippedZero(device); }
  void SkippedZeroCall(const ReportCall& call) override { next_.SkippedZeroCall(call); }
  void Unselected(const CallRecord& record) override { next_.Unselected(record); }

 private:
  int digits_;
  CallSink& next_;
};

#endif  // KOSTBUCH_REPORT_MASK_H_
