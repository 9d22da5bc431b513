#ifndef KOSTBUCH_STATEMENT_LISTING_H_
#define KOSTBUCH_STATEMENT_LISTING_H_

#include <cstdint>
#include <string>

#include "log/records.h"
#include "log/run_state.h"

/// One device's section of the statement: heading, column header between
/// rules, one numbered line per call in list order, the total line, a
/// closing rule and an empty line. Lines end in CR LF; the line builders
/// below return them without it.

/// Margin, "Ger\x84t: ", the number, a blank and the name in quotation marks.
std::string ListingHeading(const DeviceRecord& record);

/// One call line; `runningNumber` counts from 1 and is not limited to 16
/// bits.
std::string ListingCallLine(std::uint32_t runningNumber,
                            const CallRecord& call);

/// "Summe: (<n> Anrufe)" padded to column 53, then the totals as the record
/// holds them.
std::string ListingTotalLine(const DeviceRecord& record);

/// Append forms of the three builders above: each appends its line, without
/// CR LF, to `out`.
void AppendListingHeading(std::string& out, const DeviceRecord& record);
void AppendListingCallLine(std::string& out, std::uint32_t runningNumber,
                           const CallRecord& call);
void AppendListingTotalLine(std::string& out, const DeviceRecord& record);

/// Appends the section of `device` (its slot must hold a record; the file
/// must be open). Writes one "." to the console whenever the running number,
/// advanced after a call line, is a multiple of 30.
void WriteDeviceListing(RunState& state, std::uint8_t device);

#endif  // KOSTBUCH_STATEMENT_LISTING_H_
