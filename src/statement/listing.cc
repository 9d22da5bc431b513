#include "statement/listing.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "log/bytes.h"
#include "log/text.h"
#include "statement/column_words.h"
#include "statement/format.h"
#include "statement/layout.h"
#include "statement/words.h"

namespace {

constexpr std::size_t kNumberColumn = 22;
constexpr std::size_t kRunningNumberWidth = 4;
constexpr std::size_t kTotalLabelWidth = 33;  // "Summe: (" + count + pad
constexpr std::string_view kFieldGap = "  ";

constexpr std::size_t kTimeBytes = sizeof(CallRecord::time.bytes);
constexpr std::size_t kNumberBytes = sizeof(CallRecord::number.bytes);
static_assert(kNumberBytes < kNumberColumn);

// The call line up to its cost: gives where the cost goes. Fixed-size
// blanks and copies, partly written over by what follows, are cheaper than
// exact ones; they need kCallLineRoom. Inline: a call per line counts.
inline char* PutColumnsBeforeCost(char* out, std::uint32_t runningNumber,
                                  const CallRecord& call) {
  // The margin, a blank, the number in four columns or more, the gap.
  std::memset(out, ' ', 16);
  char* end = nullptr;
  if (kWordWrites && runningNumber < 10000) {
    const unsigned high = runningNumber / 100;
    const unsigned low = runningNumber - high * 100;
    PutHalfWord(out + 5,
                BlankLeadingZeros(PairAt(high, 0) | PairAt(low, 2), 3));
    end = out + 11;
  } else if (kWordWrites && runningNumber < 100000) {
    // Five columns: a long section's later calls.
    const unsigned first = runningNumber / 10000;
    const unsigned rest = runningNumber - first * 10000;
    const unsigned high = rest / 100;
    PutWord(out + 5, ByteAt('0' + first, 0) | PairAt(high, 1) |
                         PairAt(rest - high * 100, 3) |
                         kBlankWord << (8 * 5));
    end = out + 12;
  } else {
    end = PutText(PutInt(out + 5, runningNumber, kRunningNumberWidth), kFieldGap);
  }
  end = PutDate(end, TextView(call.date));
  std::memset(end, ' ', 8);
  std::memcpy(end + kFieldGap.size(), call.time.bytes, kTimeBytes);
  end += kFieldGap.size() + call.time.size;
  std::memset(end, ' ', 8);
  end += kFieldGap.size();
  std::memcpy(end, call.number.bytes, kNumberBytes);
  std::memset(end + call.number.size, ' ', kNumberColumn);
  return end + kNumberColumn;
}

// The gap and the length behind the cost; gives the line's end.
char* PutColumnsAfterCost(char* out, const CallRecord& call) {
  std::memset(out, ' ', 8);
  return PutDuration(out + kCostGap.size(), call.duration);
}

// Each column at its widest holds the blanks written behind the one before.
static_assert(kCallLineRoom >=
              kMargin.size() + 1 + std::max(kRunningNumberWidth, kMaxIntText) +
                  kFieldGap.size() + 8 + kFieldGap.size() + kTimeBytes +
                  kFieldGap.size() + kNumberBytes + kNumberColumn +
                  std::max(kCostWidth, kMaxShortCostText) + kCostGap.size() +
                  kMaxDurationText);

void AppendCostAndLength(std::string& out, double cost, std::int64_t seconds) {
  AppendCost(out, cost, kCostWidth, kCostDecimals);
  out += kCostGap;
  AppendDuration(out, seconds);
}

// Blanks that fill `used` characters up to `width`; none when it is full.
void AppendFillTo(std::string& out, std::size_t used, std::size_t width) {
  if (used < width) out.append(width - used, ' ');
}

}  // namespace

void AppendListingHeading(std::string& out, const DeviceRecord& record) {
  out += kMargin;
  out += "Ger\x84t: ";
  AppendInt(out, record.device);
  out += " \"";
  out += TextView(record.deviceName);
  out += '"';
}

char* PutListingCallLine(char* out, std::uint32_t runningNumber,
                         const CallRecord& call) {
  char* const cost = PutColumnsBeforeCost(out, runningNumber, call);
  static_assert(kCostWidth == 8 && kCostDecimals == 2);
  std::uint64_t costWord = 0;
  std::uint64_t lengthWord = 0;
  if (CostWord(call.cost, costWord) &&
      DurationWord(call.duration, lengthWord)) {
    // The usual call: three stores.
    PutWord(cost, costWord);
    PutWord(cost + 8, kBlankWord);
    PutWord(cost + 8 + kCostGap.size(), lengthWord);
    return cost + 8 + kCostGap.size() + 8;
  }
  char* const afterCost =
      PutShortCost(cost, call.cost, kCostWidth, kCostDecimals);
  return afterCost == nullptr ? nullptr
                               : PutColumnsAfterCost(afterCost, call);
}

void AppendListingCallLine(std::string& out, std::uint32_t runningNumber,
                           const CallRecord& call) {
  // Built in one buffer and appended at once: there are many call lines.
  char line[kCallLineRoom];
  char* end = PutListingCallLine(line, runningNumber, call);
  if (end == nullptr) {
    // A cost of the long way between the two parts.
    const char* cost = PutColumnsBeforeCost(line, runningNumber, call);
    out.append(line, static_cast<std::size_t>(cost - line));
    AppendCost(out, call.cost, kCostWidth, kCostDecimals);
    end = PutColumnsAfterCost(line, call);
  }
  // Pointer and length: an append of an iterator pair takes the general
  // replace path.
  out.append(line, static_cast<std::size_t>(end - line));
}

void AppendListingTotalLine(std::string& out, const DeviceRecord& record) {
  char count[kMaxIntText];
  const std::string_view countText(
      count, static_cast<std::size_t>(PutInt(count, record.callCount, 0) - count));
  out += kMargin;
  out += "Summe: (";
  out += countText;
  out += " Anrufe)";
  AppendFillTo(out, countText.size(), kTotalLabelWidth);
  AppendCostAndLength(out, record.totalCost, record.totalDuration);
}
