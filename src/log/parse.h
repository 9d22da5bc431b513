#ifndef KOSTBUCH_LOG_PARSE_H_
#define KOSTBUCH_LOG_PARSE_H_

#include <cstdint>
#include <string_view>

#include "log/records.h"
#include "log/text.h"

/// The fields of a call line and the conversions behind them. Pure
/// functions over bytes: none does I/O, allocates or reports an error; odd
/// text gives the values defined here.

/// Columns first..first+count-1 (counted from 1) of `text`; fewer bytes
/// where the text is shorter.
std::string_view Columns(std::string_view text, std::size_t first, std::size_t count);

/// Blanks (0x20 only) removed from the end, then from the start.
std::string_view TrimBlanks(std::string_view text);

/// dd.mm.yy -> yymmdd (bytes 7-8, 4-5, 1-2); nothing is validated.
FixedText<6> DateToKey(std::string_view date);

/// The run of digits at the end of the trimmed text, negative after a
/// leading "-", hexadecimal after a leading "$"; 0 when the text ends in a
/// non-digit or holds none. Wraps modulo 2^32.
std::int32_t IntegerFromText(std::string_view text);

/// The decimal number at the start of the text (blanks, sign, digits, ".",
/// digits, exponent); whatever follows is ignored. No digits gives 0.
double RealFromText(std::string_view text);

/// hh:mm:ss in seconds. With exactly two colons the parts are the texts
/// around them, else bytes 1-2, 4-5 and 7-8. Wraps modulo 2^32.
std::int32_t DurationToSeconds(std::string_view text);

/// Field steps over the remainder of a call line: each takes its field from
/// the front and shortens `rest`. Texts returned point into the line and are
/// not cut; the record cuts them to its capacities.
std::string_view TakeDeviceName(std::string_view& rest);
std::string_view TakeNumber(std::string_view& rest);
/// TakeUnitsAndCost is one step, as "keine" anywhere in the remainder
/// means the line names neither (both 0); the remainder then goes on at
/// "Dauer" when it holds that word.
struct UnitsAndCost {
  std::int32_t units = 0;
  double cost = 0;
};
UnitsAndCost TakeUnitsAndCost(std::string_view& rest);
std::int32_t TakeDuration(std::string_view& rest);

/// Working capacity of the cost text (integer part, ".", fraction part).
inline constexpr std::size_t kCostTextCapacity = 8;

/// Fills every field of `call` from a well-formed call line, every byte of
/// its texts included (those behind a text's size hold line bytes or zeros),
/// so `call` may come with its fields unset; `next` is null.
void ParseCallFields(std::string_view line, std::uint8_t device, CallRecord& call);

/// The same, field step by field step for every line: slow, the check of
/// ParseCallFields' short way for lines of the usual shape.
void ParseCallFieldsStepwise(std::string_view line, std::uint8_t device, CallRecord& call);

/// The device field, columns 21-22. errorPosition 0: `device` holds the
/// number modulo 256 (empty or sign-only fields give 0). Otherwise the
/// field is no number and errorPosition (1 or 2) is the exit code to use.
struct DeviceFieldResult {
  std::uint8_t device = 0;
  int errorPosition = 0;
};
DeviceFieldResult ParseDeviceField(std::string_view line);

#endif  // KOSTBUCH_LOG_PARSE_H_
