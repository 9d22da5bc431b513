#include "report/totals.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "statement/format.h"

namespace {

// Within a few units of the last place of a half: the half that a decimal
// amount times a power of ten was meant to be. Relative to the amount, but
// far below a half for the largest: a whole amount stays what it is.
double HalfTolerance(double x) { return 1e-9 * std::clamp(std::fabs(x), 1.0, 1e8); }

}  // namespace

std::int64_t RoundHalfAway(double x) {
  // From 2^52 on a double holds whole numbers only.
  if (!(std::fabs(x) < 4503599627370496.0)) return static_cast<std::int64_t>(x);
  // Below it the whole part and the rest are exact in a 64-bit integer and
  // a double. Away from zero from a rest of a half less the tolerance on: a
  // rest within it of a half, or above it.
  const auto whole = static_cast<std::int64_t>(x);
  const double rest = std::fabs(x - static_cast<double>(whole));
  return rest >= 0.5 - HalfTolerance(x) ? whole + (x < 0 ? -1 : 1) : whole;
}

bool CallAmount(const Pricing& pricing, double costDm, std::int32_t units, std::int64_t& cents) {
  if (pricing.unitPrice >= 0) {
    // Whole numbers throughout: units x price (1/100 cent) x (100 % + markup).
    const __int128 exact = static_cast<__int128>(units) * pricing.unitPrice * (10000 + pricing.markup);
    constexpr __int128 kPerCent = 1'000'000;
    const __int128 magnitude = exact < 0 ? -exact : exact;
    const __int128 rounded = (magnitude + kPerCent / 2) / kPerCent;
    if (rounded > kMaxCallCents) return false;
    cents = static_cast<std::int64_t>(exact < 0 ? -rounded : rounded);
    return true;
  }
  double amount = costDm * 100;
  if (pricing.currency == Currency::kEUR) amount /= kDmPerEuro;
  if (pricing.markup != 0) amount = amount * (10000 + pricing.markup) / 10000;
  if (!(std::fabs(amount) <= static_cast<double>(kMaxCallCents))) return false;  // NaN too
  cents = RoundHalfAway(amount);
  return true;
}

char* PutCents(char* out, std::int64_t cents) {
  // Magnitude as unsigned: the most negative value has none of its own.
  std::uint64_t magnitude = cents < 0 ? 0 - static_cast<std::uint64_t>(cents) : static_cast<std::uint64_t>(cents);
  if (cents < 0) *out++ = '-';
  char digits[24];
  char* p = digits + sizeof digits;
  *--p = static_cast<char>('0' + magnitude % 10);
  magnitude /= 10;
  *--p = static_cast<char>('0' + magnitude % 10);
  magnitude /= 10;
  *--p = '.';
  do {
    *--p = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  const auto size = static_cast<std::size_t>(digits + sizeof digits - p);
  std::memcpy(out, p, size);
  return out + size;
}

void AppendCents(std::string& out, std::int64_t cents) {
  char text[kMaxCentsText];
  out.append(text, static_cast<std::size_t>(PutCents(text, cents) - text));
}

void DeviceTotals::Seen(std::uint8_t device) {
  const int slot = device - kFirstDevice;
  if (seen_[slot]) return;
  seen_[slot] = true;
  totals_[slot].device = device;
}

void DeviceTotals::Add(const CallRecord& call, std::int64_t cents) {
  Seen(call.device);
  DeviceTotal& total = totals_[call.device - kFirstDevice];
  total.name = call.deviceName;
  total.tally.Add(cents, call.duration, call.units);
}

const DeviceTotal* DeviceTotals::Find(int device) const {
  if (!IsTableDevice(device) || !seen_[device - kFirstDevice]) return nullptr;
  return &totals_[device - kFirstDevice];
}

Tally DeviceTotals::Grand() const {
  Tally total;
  for (int device = kFirstDevice; device <= kLastDevice; ++device)
    if (const DeviceTotal* found = Find(device)) total.Add(found->tally);
  return total;
}
