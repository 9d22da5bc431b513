#include "statement/listing.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "log/text.h"
#include "statement/format.h"
#include "statement/layout.h"

namespace {

constexpr std::size_t kNumberColumn = 22;
constexpr std::size_t kRunningNumberWidth = 4;
constexpr std::size_t kTotalLabelWidth = 33;  // "Summe: (" + count + pad
constexpr std::string_view kFieldGap = "  ";

// Room for a whole call line but a cost that takes the long way. The stored
// time and number are copied whole, and the number's blanks written in full
// behind it: fixed-size copies are cheaper than exact ones.
constexpr std::size_t kTimeBytes = sizeof(CallRecord::time.bytes);
constexpr std::size_t kNumberBytes = sizeof(CallRecord::number.bytes);
constexpr std::size_t kCallLineRoom =
    kMargin.size() + 1 + std::max(kRunningNumberWidth, kMaxIntText) +
    kFieldGap.size() + 8 + kFieldGap.size() + kTimeBytes + kFieldGap.size() +
    kNumberBytes + kNumberColumn + std::max(kCostWidth, kMaxShortCostText) +
    kCostGap.size() + kMaxDurationText;

char* Put(char* out, std::string_view text) {
  if (!text.empty()) std::memcpy(out, text.data(), text.size());
  return out + text.size();
}

// PutInt(out, n, kRunningNumberWidth): below 10000, as nearly every running
// number, four columns written without PutInt's general width.
char* PutRunningNumber(char* out, std::uint32_t n) {
  static_assert(kRunningNumberWidth == 4);
  if (n >= 10000) return PutInt(out, n, kRunningNumberWidth);
  char* first = out + kRunningNumberWidth;
  do {
    *--first = static_cast<char>('0' + n % 10);
    n /= 10;
  } while (n != 0);
  while (first != out) *--first = ' ';
  return out + kRunningNumberWidth;
}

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

void AppendListingCallLine(std::string& out, std::uint32_t runningNumber,
                           const CallRecord& call) {
  // Built in one buffer and appended at once: there are many call lines.
  char line[kCallLineRoom];
  char* end = Put(line, kMargin);
  *end++ = ' ';
  end = PutRunningNumber(end, runningNumber);
  end = Put(end, kFieldGap);
  end = PutDate(end, TextView(call.date));
  end = Put(end, kFieldGap);
  std::memcpy(end, call.time.bytes, kTimeBytes);
  end += call.time.size;
  end = Put(end, kFieldGap);
  std::memcpy(end, call.number.bytes, kNumberBytes);
  end += call.number.size;
  std::memset(end, ' ', kNumberColumn);
  if (call.number.size < kNumberColumn) {
    end += kNumberColumn - call.number.size;
  }
  if (char* cost_end = PutShortCost(end, call.cost, kCostWidth, kCostDecimals)) {
    end = cost_end;
  } else {
    out.append(line, static_cast<std::size_t>(end - line));
    AppendCost(out, call.cost, kCostWidth, kCostDecimals);
    end = line;
  }
  end = Put(end, kCostGap);
  end = PutDuration(end, call.duration);
  // Pointer and length: an append of an iterator pair takes the general
  // replace path.
  out.append(line, static_cast<std::size_t>(end - line));
}

void AppendListingTotalLine(std::string& out, const DeviceRecord& record) {
  char count[kMaxIntText];
  const std::string_view count_text(
      count, static_cast<std::size_t>(PutInt(count, record.callCount, 0) - count));
  out += kMargin;
  out += "Summe: (";
  out += count_text;
  out += " Anrufe)";
  AppendFillTo(out, count_text.size(), kTotalLabelWidth);
  AppendCostAndLength(out, record.totalCost, record.totalDuration);
}

std::string ListingHeading(const DeviceRecord& record) {
  std::string line;
  AppendListingHeading(line, record);
  return line;
}

std::string ListingCallLine(std::uint32_t runningNumber,
                            const CallRecord& call) {
  std::string line;
  AppendListingCallLine(line, runningNumber, call);
  return line;
}

std::string ListingTotalLine(const DeviceRecord& record) {
  std::string line;
  AppendListingTotalLine(line, record);
  return line;
}
