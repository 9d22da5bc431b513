#ifndef KOSTBUCH_REPORT_GROUPS_H_
#define KOSTBUCH_REPORT_GROUPS_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "report/options.h"
#include "report/phone_book.h"
#include "report/read_calls.h"
#include "report/title_block.h"
#include "report/totals.h"

/// --group-by: the calls summed into one row per device, number, month or
/// day, or per pair of two of them. Memory grows with the distinct groups
/// (56 bytes each and an index of at most 8 bytes each), never with the
/// calls; with --top the table takes memory for its N rows only.

struct GroupRow {
  std::string key;   // UTF-8: "21", "0612345678", "1995-03", "1995-03-02"; "" without a date
  std::string key2;  // the second key of a pair, as `key`; "" for one key
  std::string name;  // the device's name (UTF-8) when one key is the device, or the
                     // number's party when grouped by number with a phone book
  Tally tally;
};

class Grouper;

/// The rows of a table, made one at a time from the grouper that holds
/// them: a table is read while its grouper lives.
class GroupRows {
 public:
  class Iterator {
   public:
    Iterator(const GroupRows& rows, std::size_t at) : rows_(&rows), at_(at) {}
    GroupRow operator*() const { return (*rows_)[at_]; }
    Iterator& operator++() {
      ++at_;
      return *this;
    }
    bool operator!=(const Iterator& other) const { return at_ != other.at_; }

   private:
    const GroupRows* rows_;
    std::size_t at_;
  };
  GroupRows() = default;
  GroupRows(const Grouper* grouper, std::vector<std::uint32_t> order)
      : grouper_(grouper), order_(std::move(order)) {}
  std::size_t size() const { return order_.size(); }
  bool empty() const { return order_.empty(); }
  GroupRow operator[](std::size_t i) const;
  Iterator begin() const { return Iterator(*this, 0); }
  Iterator end() const { return Iterator(*this, order_.size()); }

 private:
  const Grouper* grouper_ = nullptr;
  std::vector<std::uint32_t> order_;  // the groups' places in the grouper
};

struct GroupTable {
  GroupBy by = GroupBy::kNone;
  GroupBy by2 = GroupBy::kNone;  // the second key of a pair, or kNone
  std::size_t top = 0;           // 0: every group
  GroupRows rows;
  Tally total;   // of the rows in the table
  DaySpan days;  // of every call grouped
};

class Grouper {
 public:
  explicit Grouper(GroupBy by, GroupBy by2 = GroupBy::kNone);
  Grouper(const Grouper&) = delete;
  Grouper& operator=(const Grouper&) = delete;

  void Add(const ReportCall& call);
  /// Rows grouped by number alone take their names from `book` (null:
  /// none): looked up when a row is made, never kept per group.
  void NameNumbers(const PhoneBook* book) { book_ = book; }
  /// The rows in order of their keys (the first, then the second); with
  /// `top`, only the `top` costliest, costliest first (equal costs in order
  /// of their keys). Ends the adding: no call may be added after it.
  GroupTable Table(std::size_t top);
  /// The distinct groups added.
  std::size_t size() const { return size_; }

 private:
  friend class GroupRows;
  // One group: its key's bytes (each key at a fixed place, a number's
  // bytes zero-filled, with its length) and its sums. 56 bytes.
  struct Group {
    char key[20];
    std::uint32_t numberSize;
    std::int64_t calls;
    std::int64_t cents;
    std::int64_t seconds;
    std::int64_t units;
  };
  static constexpr std::size_t kKeyBytes = offsetof(Group, calls);
  // Groups in blocks that never move, so that memory grows by the group.
  static constexpr std::size_t kBlock = 4096;

  Group& At(std::size_t i) { return blocks_[i / kBlock][i % kBlock]; }
  const Group& At(std::size_t i) const { return blocks_[i / kBlock][i % kBlock]; }
  void MakeKey(const ReportCall& call, Group& group) const;
  void Grow();
  bool KeyLess(const Group& a, const Group& b) const;
  int ComparePart(GroupBy by, std::size_t at, const Group& a, const Group& b) const;
  std::string PartText(GroupBy by, std::size_t at, const Group& group) const;
  GroupRow Row(std::size_t i) const;

  const PhoneBook* book_ = nullptr;
  GroupBy by_;
  GroupBy by2_;
  std::size_t at2_ = 0;  // where the second key's bytes begin
  DaySpan days_;
  std::vector<std::unique_ptr<Group[]>> blocks_;
  std::size_t size_ = 0;
  // Linear probing: 0 is free, else a group's place plus 1. Made anew from
  // the groups when it grows, so that old and new never coexist.
  std::vector<std::uint32_t> index_;
  std::array<FixedText<30>, 256> names_{};  // each device's latest name
  std::array<std::uint8_t, 256> deviceRank_{};  // the order of the devices' texts
};

/// The title of a table of groups: "Kosten nach Gerät", "Die 5 teuersten:
/// Nummer", "Kosten nach Gerät und Monat".
std::string GroupTableTitle(const GroupTable& table);

/// The column title of a group's key ("Gerät", "Nummer", "Monat", "Tag").
std::string_view GroupTitle(GroupBy by);

#endif  // KOSTBUCH_REPORT_GROUPS_H_
