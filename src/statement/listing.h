#ifndef KOSTBUCH_STATEMENT_LISTING_H_
#define KOSTBUCH_STATEMENT_LISTING_H_

#include <cstdint>
#include <string>

#include <string_view>

#include "log/records.h"

/// One device's section of the statement: heading, column header between
/// rules, one numbered line per call in list order, the total line, a
/// closing rule and an empty line. Lines end in CR LF; the line builders
/// below return them without it.

/// Room that PutListingCallLine needs: a running number of any size, every
/// stored field at its full size, a cost that takes the short way.
inline constexpr std::size_t kCallLineRoom = 160;

/// The call line of AppendListingCallLine written at `out`, when its cost
/// takes the short way of PutShortCost; gives its end. Any other cost gives
/// nullptr, and the bytes of the room may have changed.
char* PutListingCallLine(char* out, std::uint32_t runningNumber,
                         const CallRecord& call);

/// The builders of the section's lines: each appends its line, without
/// CR LF, to `out`.

/// Margin, "Ger\x84t: ", the number, a blank and the name in quotation marks.
void AppendListingHeading(std::string& out, const DeviceRecord& record);

/// One call line; `runningNumber` counts from 1 and is not limited to 16
/// bits.
void AppendListingCallLine(std::string& out, std::uint32_t runningNumber,
                           const CallRecord& call);

/// "Summe: (<n> Anrufe)" padded to column 53, then the totals as the record
/// holds them.
void AppendListingTotalLine(std::string& out, const DeviceRecord& record);

/// The column header between the section's rules.
inline constexpr std::string_view kListingColumnHeader =
    "    LfdNr. Datum     Uhrzeit   Nummer                Kosten(DM)  L\x84nge";

#endif  // KOSTBUCH_STATEMENT_LISTING_H_
