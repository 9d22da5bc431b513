#ifndef KOSTBUCH_REPORT_GROUPS_H_
#define KOSTBUCH_REPORT_GROUPS_H_

#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "report/options.h"
#include "report/read_calls.h"
#include "report/title_block.h"
#include "report/totals.h"

/// --group-by: the calls summed into one row per device, number, month or
/// day. Memory grows with the groups, never with the calls.

struct GroupRow {
  std::string key;   // UTF-8: "21", "0612345678", "1995-03", "1995-03-02"; "" without a date
  std::string name;  // the device's name, or the number's party from the phone book (UTF-8)
  Tally tally;
};

struct GroupTable {
  GroupBy by = GroupBy::kNone;
  std::size_t top = 0;  // 0: every group
  std::vector<GroupRow> rows;
  Tally total;  // of the rows in the table
  DaySpan days;  // of every call grouped
};

class Grouper {
 public:
  explicit Grouper(GroupBy by) : by_(by) {}
  void Add(const ReportCall& call);
  /// The rows in order of their key; with `top`, only the `top` costliest,
  /// costliest first (equal costs in order of their key).
  GroupTable Table(std::size_t top) const;

 private:
  struct Group {
    GroupRow row;
    FixedText<30> name850;  // the name row.name was made from
  };
  // A key is made for a call's group only once: later calls find the
  // group by the bytes its key is made of (the number as the log gives
  // it, the device, the day), hashed.
  struct SourceHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view source) const { return std::hash<std::string_view>{}(source); }
  };
  Group& GroupOf(const ReportCall& call);

  GroupBy by_;
  DaySpan days_;
  std::map<std::string, Group> groups_;  // by key, in the table's order
  std::unordered_map<std::string, Group*, SourceHash, std::equal_to<>> bySource_;
};

/// The title of a table of groups: "Kosten nach Gerät", "Die 5 teuersten:
/// Nummer".
std::string GroupTableTitle(const GroupTable& table);

/// The column title of a group's key ("Gerät", "Nummer", "Monat", "Tag").
std::string_view GroupTitle(GroupBy by);

#endif  // KOSTBUCH_REPORT_GROUPS_H_
