// From log bytes through the store to the statement text, in memory, as the
// reading run and the statement writer go, without the dialogues: lines that
// would stop the run or be reported are skipped. The store is checked after
// every call filed; the statement is read back and its totals checked
// against the calls it lists.
//
// Input: one byte (b & 1 drops calls without charge), then the log.

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_check.h"
#include "kostbuch/call_store.h"
#include "kostbuch/read_log.h"
#include "kostbuch/run_state.h"
#include "kostbuch/store.h"
#include "kostbuch/write_statement.h"
#include "log/line.h"
#include "log/parse.h"
#include "log/records.h"
#include "statement/layout.h"
#include "statement_text.h"
#include "../tests/expected_statement.h"

namespace {

// Rounds up to the next multiple of 16: adding 15 and clearing the low four bits turns 40 into 48
// and leaves 48 as it is.
constexpr std::size_t RoundUp(std::size_t n) { return (n + 15) & ~std::size_t{15}; }
// The byte accounting in CheckStore and ReadLogBytes rests on these two sizes: a record must take
// exactly its own size rounded up to 16, with nothing extra per allocation.
constexpr std::size_t kCallBytes = RoundUp(sizeof(CallRecord));
constexpr std::size_t kDeviceBytes = RoundUp(sizeof(DeviceRecord));

// What the fuzzer itself filed, kept apart from the store.
struct Model {
  // Set as soon as a device gets its record, even if the call that caused it is then dropped for
  // having no charge.
  std::array<bool, kDeviceSlots> hasRecord{};
  std::array<std::int64_t, kDeviceSlots> calls{};
  // Name of the last call filed for the slot. It stays empty while calls were only dropped, and
  // the record's name must then be empty too.
  std::array<std::string, kDeviceSlots> lastName;
};

bool SameCost(double a, double b) {
  return (std::isnan(a) && std::isnan(b)) || std::memcmp(&a, &b, sizeof a) == 0;
}

// The whole record must lie below the store's top and start a multiple of 16 bytes from the start
// of the block.
bool InBlock(const Store& store, const void* record, std::size_t bytes) {
  const auto* p = static_cast<const std::byte*>(record);
  const std::byte* begin = store.block.bytes;
  if (p < begin || p + bytes > begin + store.top) return false;
  return static_cast<std::size_t>(p - begin) % 16 == 0;
}

// Each block is checked to lie in the store before its next pointer is followed. No more than top
// / bytes blocks can fit, so a list that runs in a circle aborts instead of looping forever.
std::size_t FreeListLength(const Store& store, const FreeBlock* block, std::size_t bytes) {
  std::size_t n = 0;
  for (; block != nullptr; block = block->next) {
    FUZZ_CHECK(InBlock(store, block, bytes));
    FUZZ_CHECK(++n <= store.top / bytes);
  }
  return n;
}

// Recounts everything from the records themselves and compares it with the store's counters, the
// records' running totals and the model. Nothing is changed, so it may run between any two calls
// filed.
void CheckStore(const RunState& state, const Model& model) {
  const Store& store = state.store;
  FUZZ_CHECK(store.used <= store.top && store.top <= store.capacity);
  FUZZ_CHECK(StoreFreeBytes(store) == store.capacity - store.used);
  std::size_t devices = 0, calls = 0;
  for (int slot = 0; slot < kDeviceSlots; ++slot) {
    const DeviceRecord* record = state.devices[slot];
    FUZZ_CHECK((record != nullptr) == model.hasRecord[slot]);
    if (record == nullptr) continue;
    ++devices;
    FUZZ_CHECK(InBlock(store, record, kDeviceBytes));
    FUZZ_CHECK(record->device == kFirstDevice + slot);
    FUZZ_CHECK(TextView(record->deviceName) == model.lastName[slot]);
    FUZZ_CHECK((record->firstCall == nullptr) == (record->lastCall == nullptr));
    std::int64_t count = 0, seconds = 0;
    double cost = 0;
    const CallRecord* last = nullptr;
    for (const CallRecord* call = record->firstCall; call != nullptr; call = call->next) {
      FUZZ_CHECK(InBlock(store, call, kCallBytes));
      FUZZ_CHECK(call->device == record->device);
      // Counting against callCount inside the loop also ends a chain that runs in a circle.
      FUZZ_CHECK(++count <= record->callCount);
      if (state.skipZeroCost) FUZZ_CHECK(call->cost != 0);
      seconds += call->duration;
      // Added in chain order, starting from zero: the rounding of doubles depends on the order,
      // and the sum must match totalCost bit for bit.
      cost += call->cost;
      last = call;
    }
    // For an empty chain `last` is still null, so lastCall must be null as well.
    FUZZ_CHECK(last == record->lastCall);
    FUZZ_CHECK(count == record->callCount && count == model.calls[slot]);
    FUZZ_CHECK(seconds == record->totalDuration);
    FUZZ_CHECK(SameCost(cost, record->totalCost));
    calls += static_cast<std::size_t>(count);
  }
  FUZZ_CHECK(store.used == devices * kDeviceBytes + calls * kCallBytes);
  // Device records are never freed; freed calls wait for reuse.
  const std::size_t freeCalls = FreeListLength(store, store.freeCalls, kCallBytes);
  // Below the top every byte belongs to a record in use or to a call on the free list; a block
  // lost from both would show here as a difference.
  FUZZ_CHECK(store.top == store.used + freeCalls * kCallBytes);
}

// The reading run over bytes in memory; each call filed is checked.
void ReadLogBytes(RunState& state, Model& model, std::string_view log) {
  while (!log.empty()) {
    // Tested before each line, so filing starts with more than kStoreReserve bytes free. The rest
    // of the log is then left unread, and the model knows only what was filed.
    if (StoreFreeBytes(state.store) <= kStoreReserve) break;
    const LineCut cut = CutLine(log, true);
    // The log is all there, so a cut may not ask for more; consuming at least one byte is what
    // makes the loop end.
    FUZZ_CHECK(!cut.needMore && cut.consumed > 0);
    const std::string_view line = log.substr(0, cut.length);
    log.remove_prefix(cut.consumed);
    if (!IsWellFormed(line) || !HasCallEndMarker(line)) continue;
    const DeviceFieldResult field = ParseDeviceField(line);
    // The slot below indexes the model's arrays, so a device outside the table has to be dropped
    // before it is computed.
    if (field.errorPosition != 0 || !IsTableDevice(field.device)) continue;
    const int slot = field.device - kFirstDevice;
    FUZZ_CHECK(EnsureDeviceRecord(state, field.device));
    model.hasRecord[slot] = true;

    CallRecord call;
    // Parsed once more on the side, to know what ParseCallLine should do with the line: the cost
    // decides whether the call is dropped, the name is what the record must show afterwards.
    ParseCallFields(line, field.device, call);
    // Taken after EnsureDeviceRecord, so that a new device record does not count towards the bytes
    // of the call.
    const std::size_t usedBefore = state.store.used;
    ParseCallLine(state, line, field.device);
    if (state.skipZeroCost && call.cost == 0) {
      FUZZ_CHECK(state.store.used == usedBefore);
    } else {
      FUZZ_CHECK(state.store.used == usedBefore + kCallBytes);
      ++model.calls[slot];
      model.lastName[slot] = TextView(call.deviceName);
    }
    CheckStore(state, model);
  }
}

// --- Reading the statement back -------------------------------------------

struct Figures {
  std::int64_t count = 0;
  // Kept as text, so that the summary can be held to the very characters of the listing.
  std::string costText;
  std::int64_t seconds = 0;
};

// Digits only, no sign and no blanks. Eighteen digits stay below the limit of 64 bits, so the
// value cannot overflow.
std::int64_t ParseCount(std::string_view text) {
  FUZZ_CHECK(!text.empty() && text.size() <= 18);
  std::int64_t value = 0;
  for (char c : text) {
    FUZZ_CHECK(c >= '0' && c <= '9');
    value = value * 10 + (c - '0');
  }
  return value;
}

// [-]hh:mm:ss, each part two digits or more, minutes and seconds below 60.
std::int64_t ParseDuration(std::string_view text) {
  bool negative = false;
  if (!text.empty() && text.front() == '-') {
    negative = true;
    text.remove_prefix(1);
  }
  const std::size_t first = text.find(':');
  FUZZ_CHECK(first != std::string_view::npos && first >= 2);
  const std::string_view minutes = text.substr(first + 1, 2);
  // For 100:05:09 the first colon is at 3, the size is 9 and the second colon is at 6; the result
  // is 100 * 3600 + 5 * 60 + 9 = 360309.
  FUZZ_CHECK(text.size() == first + 6 && text[first + 3] == ':');
  const std::int64_t m = ParseCount(minutes);
  const std::int64_t s = ParseCount(text.substr(first + 4, 2));
  FUZZ_CHECK(m < 60 && s < 60);
  const std::int64_t total = ParseCount(text.substr(0, first)) * 3600 + m * 60 + s;
  return negative ? -total : total;
}

double ParseCost(std::string_view text) {
  if (text == "nan") return NAN;
  if (text == "inf") return INFINITY;
  if (text == "-inf") return -INFINITY;
  const std::size_t point = text.find('.');
  // Exactly two characters must follow the point: in 12.34 it is at 2, and 2 + 3 is the size.
  FUZZ_CHECK(point != std::string_view::npos && point + 3 == text.size());
  // strtod needs a terminating NUL, which a view into the statement does not have.
  const std::string copy(text);
  char* end = nullptr;
  const double value = std::strtod(copy.c_str(), &end);
  FUZZ_CHECK(end == copy.c_str() + copy.size());
  return value;
}

// The cost total must be the sum of the listed costs, each of them and the
// total rounded to cents, give or take the error of adding doubles.
void CheckCostSum(const std::vector<double>& listed, double total) {
  bool nan = false, plus = false, minus = false;
  long double sum = 0, magnitude = 0;
  for (double x : listed) {
    if (std::isnan(x)) nan = true;
    else if (std::isinf(x)) (x > 0 ? plus : minus) = true;
    else sum += x, magnitude += std::fabs(x);
  }
  // Infinities of both signs cancel to NaN, just as a NaN among the costs carries through to the
  // total.
  if (nan || (plus && minus)) {
    FUZZ_CHECK(std::isnan(total));
    return;
  }
  if (magnitude > 1e300L) return;  // the sum may overflow in any direction
  if (plus || minus) {
    FUZZ_CHECK(std::isinf(total) && (total > 0) == plus);
    return;
  }
  FUZZ_CHECK(std::isfinite(total));
  const long double n = static_cast<long double>(listed.size());
  // Each of the n costs and the total may be off by half a cent. Two calls of 1.004 are listed as
  // 1.00 each, their total 2.008 as 2.01: the difference of 0.01 is within 0.015.
  const long double tolerance = 0.005L * (n + 1) + 4 * n * DBL_EPSILON * magnitude;
  FUZZ_CHECK(std::fabs(sum - static_cast<long double>(total)) <= tolerance);
}

// A cursor over the statement's lines, shared by CheckStatement and CheckListing, so each must
// take exactly the lines of its part. The lines are views: the text must outlive the reader.
struct StatementReader {
  std::vector<std::string_view> lines;
  std::size_t next = 0;

  std::string_view Take() {
    FUZZ_CHECK(next < lines.size());
    return lines[next++];
  }
  void Expect(std::string_view line) { FUZZ_CHECK(Take() == line); }
};

// One device's section; returns its total line's figures.
Figures CheckListing(StatementReader& in, const DeviceRecord& record) {
  const std::string heading = "    Ger\x84t: " + std::to_string(record.device) + " \"" +
                              std::string(TextView(record.deviceName)) + "\"";
  in.Expect(heading);
  in.Expect(kDoubleRule);
  in.Expect(kListingHeader);
  in.Expect(kSingleRule);
  std::vector<double> costs;
  std::int64_t seconds = 0;
  const CallRecord* call = record.firstCall;
  // A device without calls has its closing rule right here. If the rule is missing, Take aborts at
  // the end of the lines.
  for (std::string_view line = in.Take(); line != kSingleRule; line = in.Take()) {
    std::string number = std::to_string(costs.size() + 1);
    if (number.size() < 4) number.insert(0, 4 - number.size(), ' ');
    FUZZ_CHECK(line.starts_with("     " + number + "  "));
    // Read from the end, since names and numbers further left may hold blanks: the duration is
    // words[0], the cost words[1].
    const std::vector<std::string_view> words = LastWords(line, 2);
    seconds += ParseDuration(words[0]);
    costs.push_back(ParseCost(words[1]));
    // The line shows its call's own values.
    FUZZ_CHECK(call != nullptr);
    FUZZ_CHECK(words[1] == PlainCost(call->cost));
    FUZZ_CHECK(words[0] == PlainDuration(call->duration));
    call = call->next;
  }
  // The chain was followed line by line, so a null here means that no call is missing from the
  // listing.
  FUZZ_CHECK(call == nullptr);
  const std::string_view total = in.Take();
  const std::string label = "    Summe: (" + std::to_string(costs.size()) + " Anrufe)";
  FUZZ_CHECK(total.starts_with(label));
  // The label is cut off first, so its own words cannot stand in for a missing figure.
  const std::vector<std::string_view> words = LastWords(total.substr(label.size()), 2);
  Figures figures{static_cast<std::int64_t>(costs.size()), std::string(words[1]),
                  ParseDuration(words[0])};
  FUZZ_CHECK(figures.seconds == seconds);
  CheckCostSum(costs, ParseCost(figures.costText));
  FUZZ_CHECK(figures.costText == PlainCost(record.totalCost));
  FUZZ_CHECK(figures.count == record.callCount);
  FUZZ_CHECK(figures.seconds == record.totalDuration);
  in.Expect(kDoubleRule);
  in.Expect("");
  return figures;
}

void CheckStatement(const RunState& state, const Model& model, std::string_view text) {
  FUZZ_CHECK(text.ends_with("\r\n"));
  StatementReader in;
  for (std::string_view rest = text; !rest.empty();) {
    const std::size_t end = rest.find("\r\n");
    const std::string_view line = rest.substr(0, end);
    // A single CR or LF within a line is an error; only the pair ends a line.
    FUZZ_CHECK(line.find_first_of("\r\n") == std::string_view::npos);
    in.lines.push_back(line);
    rest.remove_prefix(end + 2);
  }

  std::vector<Figures> sections;
  std::int64_t listedCalls = 0, modelCalls = 0;
  for (int slot = 0; slot < kDeviceSlots; ++slot) {
    modelCalls += model.calls[slot];
    if (state.devices[slot] == nullptr) continue;
    sections.push_back(CheckListing(in, *state.devices[slot]));
    listedCalls += sections.back().count;
  }
  FUZZ_CHECK(listedCalls == modelCalls);

  in.Expect(kSummaryTitleLine);
  in.Expect(kDoubleRule);
  in.Expect(kSummaryHeader);
  in.Expect(kSingleRule);
  std::int64_t calls = 0, seconds = 0;
  std::vector<double> costs;
  std::size_t section = 0;
  for (int slot = 0; slot < kDeviceSlots; ++slot) {
    const DeviceRecord* record = state.devices[slot];
    if (record == nullptr) continue;
    const std::string_view line = in.Take();
    FUZZ_CHECK(line.starts_with("      " + std::to_string(record->device) + "    " +
                                std::string(TextView(record->deviceName))));
    const std::vector<std::string_view> words = LastWords(line, 3);
    // Both loops go through the slots in the same order and pass over those without a record, so
    // the sections line up with the summary's lines.
    const Figures& listing = sections[section++];
    FUZZ_CHECK(ParseCount(words[2]) == listing.count);
    FUZZ_CHECK(words[1] == listing.costText);
    FUZZ_CHECK(ParseDuration(words[0]) == listing.seconds);
    calls += listing.count;
    seconds += listing.seconds;
    costs.push_back(ParseCost(listing.costText));
  }
  in.Expect(kSingleRule);
  const std::string_view total = in.Take();
  FUZZ_CHECK(total.starts_with("    Summe: "));
  const std::vector<std::string_view> words = LastWords(total, 3);
  FUZZ_CHECK(ParseCount(words[2]) == calls);
  FUZZ_CHECK(ParseDuration(words[0]) == seconds);
  CheckCostSum(costs, ParseCost(words[1]));
  // CheckCostSum allows for rounding; this sum of the unrounded device totals, added in slot
  // order, must give the printed text exactly.
  double grand = 0;
  for (const DeviceRecord* record : state.devices)
    if (record != nullptr) grand += record->totalCost;
  FUZZ_CHECK(words[1] == PlainCost(grand));
  in.Expect(kDoubleRule);
  in.Expect(kClosing);
  FUZZ_CHECK(in.next == in.lines.size());
}

// Made once and kept for the whole process, so the store is reserved a single time. Every input
// has to clear it first and release its records at the end.
RunState& State() {
  static RunState* state = [] {
    auto* s = new RunState;
    ReserveStore(s->store);
    FUZZ_CHECK(s->store.capacity == kStoreSize);
    return s;
  }();
  return *state;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The statement writer reports its progress on standard output.
  const int null = open("/dev/null", O_WRONLY);
  // Broken properties are printed on standard error, which stays as it is.
  if (null >= 0) dup2(null, STDOUT_FILENO);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  // The log in an allocation of its own size, so that a read beyond it is caught.
  const std::size_t n = size - 1;
  auto bytes = std::make_unique<char[]>(n == 0 ? 1 : n);
  if (n != 0) std::memcpy(bytes.get(), data + 1, n);

  RunState& state = State();
  ClearRunState(state);
  state.skipZeroCost = (data[0] & 1) != 0;
  state.outputPath = "KOSTBUCH.TXT";
  state.outputFile.inMemory = true;
  // Fresh for each input, like the cleared state it is compared with.
  Model model;
  ReadLogBytes(state, model, std::string_view(bytes.get(), n));
  // Needed for logs from which no call line got through: ReadLogBytes has then checked nothing.
  CheckStore(state, model);

  WriteStatement(state);
  FUZZ_CHECK(!state.outputFile.open);
  // The text is read from the buffer only once the writer has closed its file.
  CheckStatement(state, model, state.outputFile.buffer);

  // Must come after CheckStatement, which still reads the device and call records.
  ReleaseStore(state);
  FUZZ_CHECK(state.store.used == 0);
  for (const DeviceRecord* record : state.devices) FUZZ_CHECK(record == nullptr);
  return 0;
}
