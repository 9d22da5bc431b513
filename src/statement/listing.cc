#include "statement/listing.h"

#include <string_view>

#include "log/text.h"
#include "run/dialogue.h"
#include "statement/format.h"
#include "statement/layout.h"
#include "statement/output.h"

namespace {

constexpr std::string_view kColumnHeader =
    "    LfdNr. Datum     Uhrzeit   Nummer                Kosten(DM)  L\x84nge";
constexpr std::size_t kNumberColumn = 22;
constexpr std::size_t kTotalLabelWidth = 33;  // "Summe: (" + count + pad
constexpr std::uint32_t kDotInterval = 30;

std::string CostAndLength(double cost, std::int64_t seconds) {
  std::string text = FormatCost(cost, kCostWidth, kCostDecimals);
  text += kCostGap;
  text += FormatDuration(seconds);
  return text;
}

// Blanks that fill `used` characters up to `width`; none when it is full.
std::string FillTo(std::size_t used, std::size_t width) {
  return RepeatChar(' ', used < width ? width - used : 0);
}

}  // namespace

std::string ListingHeading(const DeviceRecord& record) {
  std::string line(kMargin);
  line += "Ger\x84t: ";
  line += IntToText(record.device);
  line += " \"";
  line += TextView(record.deviceName);
  line += '"';
  return line;
}

std::string ListingCallLine(std::uint32_t runningNumber,
                            const CallRecord& call) {
  const std::string_view number = TextView(call.number);
  std::string line(kMargin);
  line += ' ';
  line += PadLeft(IntToText(runningNumber), ' ', 4);
  line += "  ";
  line += FormatDate(TextView(call.date));
  line += "  ";
  line += TextView(call.time);
  line += "  ";
  line += number;
  line += FillTo(number.size(), kNumberColumn);
  line += CostAndLength(call.cost, call.duration);
  return line;
}

std::string ListingTotalLine(const DeviceRecord& record) {
  const std::string count = IntToText(record.callCount);
  std::string line(kMargin);
  line += "Summe: (";
  line += count;
  line += " Anrufe)";
  line += FillTo(count.size(), kTotalLabelWidth);
  line += CostAndLength(record.totalCost, record.totalDuration);
  return line;
}

void WriteDeviceListing(RunState& state, std::uint8_t device) {
  const DeviceRecord& record = *state.devices[device - kFirstDevice];
  WriteOutLine(state, ListingHeading(record));
  WriteOutLine(state, kDoubleRule);
  WriteOutLine(state, kColumnHeader);
  WriteOutLine(state, kSingleRule);
  std::uint32_t runningNumber = 1;
  for (const CallRecord* call = record.firstCall; call != nullptr;
       call = call->next) {
    WriteOutLine(state, ListingCallLine(runningNumber, *call));
    ++runningNumber;
    if (runningNumber % kDotInterval == 0) Say(".");
  }
  WriteOutLine(state, kSingleRule);
  WriteOutLine(state, ListingTotalLine(record));
  WriteOutLine(state, kDoubleRule);
  WriteOutLine(state);
}
