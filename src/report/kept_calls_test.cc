/*
 * Checks that kept calls come back unchanged and in order by each way of reading them: the
 * iterator, KeptRecords with the logged costs, and ForEachPiece. Two of the tests go beyond the
 * 4096 calls of a block, because each reader has to step to the next block by itself.
 */
#include "report/kept_calls.h"

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

#include "statement/compose.h"

namespace {

CallRecord Record(const std::string& date, const std::string& time, const std::string& number, int seconds,
                  int units) {
  CallRecord record;
  record.device = 23;
  SetText(record.deviceName, "B\x81ro");
  SetText(record.date, date);
  SetText(record.time, time);
  SetText(record.number, number);
  record.duration = seconds;
  record.units = units;
  return record;
}

TEST(ReportKeptCallsTest, CallsComeBackAsTheyWereKept) {
  struct Case {
    CallRecord record;
    std::int64_t cents;
  } cases[] = {
      {Record("950302", "10:30:00", "0612345678", 40, 4), 48},
      // Texts at their full length, control bytes and code page 850 kept.
      {Record("991231", "\x1b[2J\x07:00", "0612345678901234", 2147483647, -5), -150},
      {Record("", "", "", 0, 0), 0},
      {Record("31029", "1x:0", "\x81\x94=+49", 1, 2147483647), 1'000'000'000'000},
  };
  KeptCalls kept;
  for (const Case& c : cases) kept.Add(c.record, c.cents);
  ASSERT_EQ(kept.size(), std::size(cases));
  std::size_t i = 0;
  for (const KeptCall& call : kept) {
    SCOPED_TRACE(i);
    const CallRecord& want = cases[i].record;
    const CallRecord got = call.Record();
    // The views must end at the stored sizes. The last case has a date of 5 bytes and a time of 4,
    // which share the byte 0x54.
    EXPECT_EQ(TextView(got.date), TextView(want.date));
    EXPECT_EQ(TextView(got.time), TextView(want.time));
    EXPECT_EQ(TextView(got.number), TextView(want.number));
    EXPECT_EQ(got.duration, want.duration);
    EXPECT_EQ(got.units, want.units);
    EXPECT_EQ(call.Cents(), cases[i].cents);
    ++i;
  }
}

TEST(ReportKeptCallsTest, LoggedCostsAndOrderAcrossBlocks) {
  // More calls than a block holds, each cost exact to the bit.
  constexpr int kCalls = 10000;
  KeptCalls kept;
  for (int i = 0; i < kCalls; ++i) {
    CallRecord record = Record("950302", "10:30:00", std::to_string(i), i, i % 7);
    // The 1e-9 takes the cost off whole cents, so that rounding anywhere on the way would fail the
    // exact comparison below.
    kept.Add(record, KeptCall::CostBits(i * 0.01 + 1e-9));
  }
  ASSERT_EQ(kept.size(), static_cast<std::size_t>(kCalls));
  int i = 0;
  for (const CallRecord& record : KeptRecords(kept)) {
    ASSERT_EQ(TextView(record.number), std::to_string(i));
    ASSERT_EQ(record.duration, i);
    ASSERT_EQ(record.cost, i * 0.01 + 1e-9);
    ++i;
  }
  // Catches a range that ends early, which the loop itself would not notice.
  EXPECT_EQ(i, kCalls);
}

TEST(ReportKeptCallsTest, PiecesHoldEveryCallInOrderAndNoMore) {
  // Counts around a piece's and a block's size, pieces of one to a block.
  for (const std::size_t count : {0, 1, 31, 32, 33, 4095, 4096, 4097, 8197}) {
    KeptCalls kept;
    for (std::size_t i = 0; i < count; ++i)
      kept.Add(Record("950302", "10:30:00", "0612", static_cast<std::int32_t>(i), 1), 0);
    for (const std::size_t most : {1, 7, 32, 4096}) {
      SCOPED_TRACE(testing::Message() << count << " calls, pieces of " << most);
      std::size_t seen = 0;
      // A piece never spans two blocks: 4097 calls in pieces of 7 give 585 full pieces, one of a
      // single call at the block's end, and one more from the second block.
      kept.ForEachPiece(most, [&](std::span<const KeptCall> piece) {
        ASSERT_FALSE(piece.empty());
        ASSERT_LE(piece.size(), most);
        for (const KeptCall& call : piece) ASSERT_EQ(call.Duration(), static_cast<std::int32_t>(seen++));
      });
      EXPECT_EQ(seen, count);
    }
  }
}

}  // namespace
