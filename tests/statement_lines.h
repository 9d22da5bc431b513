#ifndef KOSTBUCH_TESTS_STATEMENT_LINES_H_
#define KOSTBUCH_TESTS_STATEMENT_LINES_H_

/// The statement's line builders as texts, for tests and fuzz targets that
/// compare whole lines: each returns what its Append form appends to an
/// empty text.

#include <cstdint>
#include <string>

#include "log/records.h"
#include "statement/listing.h"
#include "statement/summary.h"

inline std::string ListingHeading(const DeviceRecord& record) {
  std::string line;
  AppendListingHeading(line, record);
  return line;
}

inline std::string ListingCallLine(std::uint32_t runningNumber, const CallRecord& call) {
  std::string line;
  AppendListingCallLine(line, runningNumber, call);
  return line;
}

inline std::string ListingTotalLine(const DeviceRecord& record) {
  std::string line;
  AppendListingTotalLine(line, record);
  return line;
}

inline std::string SummaryDeviceLine(const DeviceRecord& record) {
  std::string line;
  AppendSummaryDeviceLine(line, record);
  return line;
}

inline std::string SummaryTotalLine(std::int64_t calls, double cost, std::int64_t seconds) {
  std::string line;
  AppendSummaryTotalLine(line, calls, cost, seconds);
  return line;
}

#endif  // KOSTBUCH_TESTS_STATEMENT_LINES_H_
