/*
 * Sums calls into groups and turns the groups into sorted rows. Add builds a fixed-size binary
 * key, looks it up in a hash index and adds the call to the group found or newly appended. Table
 * then drops the index and sorts the groups' places, not the groups. Its rows refer back to the
 * grouper and make their texts only when read, so the order is Add, then Table, then reading, with
 * the grouper alive throughout.
 */
#include "report/groups.h"

#include <algorithm>
#include <cstring>
#include <functional>

#include "platform/cp850.h"
#include "report/dates.h"
#include "statement/format.h"

namespace {

// The bytes a key takes in a group.
std::size_t KeyWidth(GroupBy by) {
  switch (by) {
    case GroupBy::kDevice: return 1;
    case GroupBy::kNumber: return sizeof CallRecord::number.bytes;
    case GroupBy::kMonth:
    case GroupBy::kDay: return sizeof(std::int32_t);
    case GroupBy::kNone: break;
  }
  return 0;
}

// Copies the bytes because the number may lie unaligned: behind a device key it starts at byte 1.
std::int32_t LoadInt(const char* at) {
  std::int32_t value;
  std::memcpy(&value, at, sizeof value);
  return value;
}

}  // namespace

Grouper::Grouper(GroupBy by, GroupBy by2) : by_(by), by2_(by2), at2_(KeyWidth(by)) {
  static_assert(sizeof(Group) == 56, "a group stays 56 bytes");
  // Devices sort as their texts do ("100" before "21").
  std::vector<std::pair<std::string, int>> texts;
  // Covers every value a device byte can have, so that a comparison later needs two table lookups
  // and no texts. The ranks 0 to 255 just fit a uint8_t.
  for (int device = 0; device < 256; ++device) texts.emplace_back(IntToText(device), device);
  std::sort(texts.begin(), texts.end());
  for (std::size_t rank = 0; rank < texts.size(); ++rank)
    deviceRank_[static_cast<std::size_t>(texts[rank].second)] = static_cast<std::uint8_t>(rank);
}

void Grouper::MakeKey(const ReportCall& call, Group& group) const {
  // Hashing and memcmp take all kKeyBytes, so bytes that no key fills must be equal in every
  // group. The sums lie behind them and stay unset here.
  std::memset(&group, 0, kKeyBytes);
  const auto put = [&](GroupBy by, std::size_t at) {
    char* key = group.key + at;
    switch (by) {
      case GroupBy::kDevice: *key = static_cast<char>(call.record.device); break;
      case GroupBy::kNumber:
        std::memcpy(key, call.record.number.bytes, call.record.number.size);
        group.numberSize = call.record.number.size;
        break;
      case GroupBy::kMonth: {
        // Every day of a month gives its key; no day gives a key of its own.
        const std::int32_t month = call.day == kNoDay ? kNoDay : call.day / 100;
        // 19950302 gives 199503. A day such as 5 gives 0, which is a month of its own, apart from
        // kNoDay.
        std::memcpy(key, &month, sizeof month);
        break;
      }
      case GroupBy::kDay: {
        const std::int32_t day = call.day;
        std::memcpy(key, &day, sizeof day);
        break;
      }
      case GroupBy::kNone: break;
    }
  };
  put(by_, 0);
  put(by2_, at2_);
}

void Grouper::Grow() {
  // Half again as many places: the index stays between 53 % and 80 % full,
  // at most 7.5 bytes a group.
  const std::size_t places = std::max<std::size_t>(64, index_.size() + index_.size() / 2);
  // The groups hold their keys, so the index can be dropped first and refilled from them.
  index_.clear();
  index_.shrink_to_fit();
  index_.assign(places, 0);
  for (std::size_t i = 0; i < size_; ++i) {
    const Group& group = At(i);
    const std::size_t hash = std::hash<std::string_view>{}(std::string_view(group.key, kKeyBytes));
    // Scales the 64-bit hash to a place from 0 to places - 1; the product needs 128 bits. Add must
    // use the same formula, or it would not find the groups placed here.
    std::size_t place = static_cast<std::size_t>((static_cast<unsigned __int128>(hash) * places) >> 64);
    while (index_[place] != 0) place = place + 1 == places ? 0 : place + 1;
    index_[place] = static_cast<std::uint32_t>(i + 1);
  }
}

void Grouper::Add(const ReportCall& call) {
  days_.Add(call.day);
  if (by_ == GroupBy::kDevice || by2_ == GroupBy::kDevice) names_[call.record.device] = call.record.deviceName;

  Group key;
  MakeKey(call, key);
  // Grows before the search, so a free place always exists and the loop below ends. With 64 places
  // this happens once 51 groups are held, even if the call belongs to one of them. The empty index
  // of a new grouper grows here too, so places is never 0.
  if ((size_ + 1) * 5 > index_.size() * 4) Grow();
  const std::size_t places = index_.size();
  const std::size_t hash = std::hash<std::string_view>{}(std::string_view(key.key, kKeyBytes));
  std::size_t place = static_cast<std::size_t>((static_cast<unsigned __int128>(hash) * places) >> 64);
  Group* group = nullptr;
  for (;; place = place + 1 == places ? 0 : place + 1) {
    const std::uint32_t held = index_[place];
    if (held == 0) {
      // A new group. Its block's pages are taken only as groups fill them.
      if (size_ % kBlock == 0) blocks_.push_back(std::make_unique_for_overwrite<Group[]>(kBlock));
      group = &At(size_);
      // The block comes uninitialized, so both the key and the sums must be set before the group
      // is used.
      std::memcpy(group, &key, kKeyBytes);
      group->calls = group->cents = group->seconds = group->units = 0;
      // Stores the place plus 1, since 0 marks a free place.
      index_[place] = static_cast<std::uint32_t>(++size_);
      break;
    }
    // Different keys can meet at one place, so the whole key decides; on a mismatch the search
    // moves on to the next place.
    if (std::memcmp(At(held - 1).key, key.key, kKeyBytes) == 0) {
      group = &At(held - 1);
      break;
    }
  }
  group->calls += 1;
  group->cents += call.cents;
  group->seconds += call.record.duration;
  group->units += call.record.units;
}

int Grouper::ComparePart(GroupBy by, std::size_t at, const Group& a, const Group& b) const {
  const char* x = a.key + at;
  const char* y = b.key + at;
  switch (by) {
    case GroupBy::kDevice: {
      // Without the cast, a device above 127 could give a negative index where char is signed.
      const int rx = deviceRank_[static_cast<unsigned char>(*x)], ry = deviceRank_[static_cast<unsigned char>(*y)];
      return rx < ry ? -1 : rx > ry ? 1 : 0;
    }
    case GroupBy::kNumber: {
      // In the order of their UTF-8 texts, which is that of their code points.
      const std::size_t n = std::min(a.numberSize, b.numberSize);
      for (std::size_t i = 0; i < n; ++i) {
        if (x[i] == y[i]) continue;
        // The raw bytes would sort wrongly: 0xB0 is U+2591 and 0xB5 is U+00C1, so the larger byte
        // comes first.
        return CodePointFrom850(static_cast<unsigned char>(x[i])) < CodePointFrom850(static_cast<unsigned char>(y[i]))
                   ? -1
                   : 1;
      }
      // When one number begins with the other, the shorter comes first, and an empty number before
      // all others.
      return a.numberSize < b.numberSize ? -1 : a.numberSize > b.numberSize ? 1 : 0;
    }
    case GroupBy::kMonth:
    case GroupBy::kDay: {
      // Days and months of four-digit years sort as their texts; no day
      // (kNoDay, the empty text) first.
      const std::int32_t dx = LoadInt(x), dy = LoadInt(y);
      return dx < dy ? -1 : dx > dy ? 1 : 0;
    }
    case GroupBy::kNone: break;
  }
  return 0;
}

bool Grouper::KeyLess(const Group& a, const Group& b) const {
  const int first = ComparePart(by_, 0, a, b);
  if (first != 0) return first < 0;
  return ComparePart(by2_, at2_, a, b) < 0;
}

std::string Grouper::PartText(GroupBy by, std::size_t at, const Group& group) const {
  const char* key = group.key + at;
  switch (by) {
    case GroupBy::kDevice: return IntToText(static_cast<unsigned char>(*key));
    case GroupBy::kNumber: return Utf8From850(std::string_view(key, group.numberSize));
    case GroupBy::kMonth: {
      const std::int32_t month = LoadInt(key);
      // Makes a full day again for IsoMonth: 199503 becomes 19950301. kNoDay is tested first
      // because it was stored undivided.
      return month == kNoDay ? std::string() : IsoMonth(month * 100 + 1);
    }
    case GroupBy::kDay: return IsoDay(LoadInt(key));
    case GroupBy::kNone: break;
  }
  return {};
}

GroupRow Grouper::Row(std::size_t i) const {
  const Group& group = At(i);
  GroupRow row;
  row.key = PartText(by_, 0, group);
  row.key2 = PartText(by2_, at2_, group);
  // kKeyBytes stands for "no device key", as no key can begin there.
  const std::size_t deviceAt = by_ == GroupBy::kDevice ? 0 : by2_ == GroupBy::kDevice ? at2_ : kKeyBytes;
  if (deviceAt != kKeyBytes)
    row.name = Utf8From850(TextView(names_[static_cast<unsigned char>(group.key[deviceAt])]));
  if (book_ != nullptr && by_ == GroupBy::kNumber && by2_ == GroupBy::kNone) {
    // A number that the book does not know keeps an empty name.
    if (const char* party = book_->Find(std::string_view(group.key, group.numberSize))) row.name = party;
  }
  row.tally.calls = group.calls;
  row.tally.cents = group.cents;
  row.tally.seconds = group.seconds;
  row.tally.units = group.units;
  return row;
}

GroupRow GroupRows::operator[](std::size_t i) const { return grouper_->Row(order_[i]); }

GroupTable Grouper::Table(std::size_t top) {
  // The index is needed no more: its room goes to the table's order.
  index_.clear();
  index_.shrink_to_fit();

  GroupTable table;
  table.by = by_;
  table.by2 = by2_;
  table.top = top;
  table.days = days_;
  std::vector<std::uint32_t> order;
  if (top == 0) {
    order.resize(size_);
    for (std::size_t i = 0; i < size_; ++i) order[i] = static_cast<std::uint32_t>(i);
    std::sort(order.begin(), order.end(),
              [this](std::uint32_t a, std::uint32_t b) { return KeyLess(At(a), At(b)); });
  } else {
    // The costliest `top` in a heap whose head is the least of them.
    const auto before = [this](std::uint32_t a, std::uint32_t b) {
      const Group& x = At(a);
      const Group& y = At(b);
      // "Before" means costlier, so the heap functions, which put the last element in this order
      // at the front, keep the cheapest row there.
      if (x.cents != y.cents) return x.cents > y.cents;
      return KeyLess(x, y);
    };
    // A `top` beyond the number of groups reserves no more than the groups need.
    order.reserve(std::min(top, size_));
    for (std::size_t i = 0; i < size_; ++i) {
      const auto place = static_cast<std::uint32_t>(i);
      if (order.size() < top) {
        order.push_back(place);
        std::push_heap(order.begin(), order.end(), before);
      } else if (before(place, order.front())) {
        // The new group beats the weakest one kept, which moves to the back and is overwritten.
        // With `top` 2 and costs 12, 24 and 36, the front is 12 and 36 replaces it.
        std::pop_heap(order.begin(), order.end(), before);
        order.back() = place;
        std::push_heap(order.begin(), order.end(), before);
      }
    }
    // Leaves the order sorted by `before`, costliest first.
    std::sort_heap(order.begin(), order.end(), before);
  }
  for (const std::uint32_t place : order) {
    const Group& group = At(place);
    table.total.calls += group.calls;
    table.total.cents += group.cents;
    table.total.seconds += group.seconds;
    table.total.units += group.units;
  }
  // The order is moved away only after the totals have been read through it.
  table.rows = GroupRows(this, std::move(order));
  return table;
}

std::string_view GroupTitle(GroupBy by) {
  switch (by) {
    case GroupBy::kDevice: return "Gerät";
    case GroupBy::kNumber: return "Nummer";
    case GroupBy::kMonth: return "Monat";
    case GroupBy::kDay: return "Tag";
    case GroupBy::kNone: break;
  }
  return "";
}

std::string GroupTableTitle(const GroupTable& table) {
  std::string title =
      table.top != 0 ? "Die " + std::to_string(table.top) + " teuersten: " : std::string("Kosten nach ");
  title += GroupTitle(table.by);
  return title;
}
