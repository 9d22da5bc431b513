/*
 * Pins down the bytes of the statement and the console output of the writers. A case fills a
 * RunState, mostly through PrepareInMemory and AddCall, calls one writer and then looks at
 * outputFile.buffer, the captured standard output or both. Two cases set inMemory and open
 * themselves and hang hand-built records into the device table, because the section and summary
 * writers expect an open file. The full run comes last and also shows the order of the parts and
 * that the file is closed at the end.
 */
#include "kostbuch/write_statement.h"

#include <gtest/gtest.h>

#include <string>

#include "kostbuch_test_calls.h"

namespace {

// The three calls add up to 0.24 + 1.92 + 0.00 = 2.16 and 95 + 754 + 41 = 890 seconds, or
// 00:14:50. The free call is listed and counted too, as skipZeroCost is not set here. Dates go in
// as year, month, day and come out as day.month.year.
TEST(WriteDeviceListingTest, WritesTheWholeSection) {
  RunState state;
  PrepareInMemory(state);
  AddCall(state, 21, "Telefon", {"950301", "09:15:02", "0123456789", 0.24, 95});
  AddCall(state, 21, "Telefon",
          {"950301", "14:40:37", "012345678901", 1.92, 754});
  AddCall(state, 21, "Telefon", {"950302", "08:05:11", "110", 0.0, 41});

  testing::internal::CaptureStdout();
  WriteDeviceListing(state, 21);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");

  EXPECT_EQ(
      state.outputFile.buffer,
      Lines({
          "    Ger\x84t: 21 \"Telefon\"",
          kRuleEq,
          kListingHeader,
          kRuleMinus,
          "        1  01.03.95  09:15:02  0123456789                0.24   00:01:35",
          "        2  01.03.95  14:40:37  012345678901              1.92   00:12:34",
          "        3  02.03.95  08:05:11  110                       0.00   00:00:41",
          kRuleMinus,
          "    Summe: (3 Anrufe)                                    2.16   00:14:50",
          kRuleEq,
          "",
      }));
}

TEST(WriteDeviceListingTest, DeviceWithoutCallsHasNoCallLines) {
  RunState state;
  PrepareInMemory(state);
  state.skipZeroCost = true;
  // The only call costs nothing, so with skipZeroCost set it leaves a record with neither a call
  // nor the name "Fax". The section then has two minus rules in a row and empty quotes.
  AddCall(state, 25, "Fax", {"950301", "09:15:02", "0123", 0.0, 95});

  testing::internal::CaptureStdout();
  WriteDeviceListing(state, 25);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");

  EXPECT_EQ(
      state.outputFile.buffer,
      Lines({
          "    Ger\x84t: 25 \"\"",
          kRuleEq,
          kListingHeader,
          kRuleMinus,
          kRuleMinus,
          "    Summe: (0 Anrufe)                                    0.00   00:00:00",
          kRuleEq,
          "",
      }));
}

// The number starts at 1 and is advanced after its line, so n calls reach the numbers 2 to n + 1.
// The 29th call therefore gives the first dot (30) and the 59th the second (60), while 30 and 58
// calls stay at one.
TEST(WriteDeviceListingTest, DotsFollowEveryThirtiethAdvancedNumber) {
  const struct {
    int calls;
    const char* dots;
  } cases[] = {{1, ""}, {28, ""}, {29, "."}, {30, "."}, {58, "."}, {59, ".."}};
  for (const auto& c : cases) {
    RunState state;
    PrepareInMemory(state);
    for (int i = 0; i < c.calls; ++i) {
      AddCall(state, 22, "Modem", {"950301", "09:15:02", "0", 0.01, 1});
    }
    // GoogleTest allows one capture of standard output at a time; GetCapturedStdout ends it, so
    // the next round can start its own.
    testing::internal::CaptureStdout();
    WriteDeviceListing(state, 22);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.dots) << c.calls;
  }
}

// A 16-bit number or count would wrap here: 65536 would be written as 0 and 65537 as 1.
TEST(WriteDeviceListingTest, RunningNumberGoesBeyondSixteenBits) {
  // Records built directly: 65537 calls, numbered 1 to 65537.
  std::vector<CallRecord> calls(65537);
  // Stops one short of the end so that &calls[i + 1] stays inside the vector. The records point at
  // each other, so the vector must not grow from here on.
  for (std::size_t i = 0; i + 1 < calls.size(); ++i) {
    calls[i].next = &calls[i + 1];
  }
  DeviceRecord record;
  record.device = 24;
  record.firstCall = &calls.front();
  record.lastCall = &calls.back();
  record.callCount = 65537;
  RunState state;
  state.outputFile.inMemory = true;
  state.outputFile.open = true;
  state.devices[24 - kFirstDevice] = &record;

  testing::internal::CaptureStdout();
  WriteDeviceListing(state, 24);
  // Advanced numbers 2 to 65538 hold 2184 multiples of 30.
  EXPECT_EQ(testing::internal::GetCapturedStdout(), std::string(2184, '.'));

  const std::string& text = state.outputFile.buffer;
  // The records have no date, so only its two dots remain. The line end in front ties the number
  // to the start of a line.
  EXPECT_NE(text.find("\r\n     65536  ..  "), std::string::npos);
  EXPECT_NE(text.find("\r\n     65537  ..  "), std::string::npos);
  // The first call line must follow the first minus rule directly: its line end begins where the
  // rule's text stops.
  EXPECT_EQ(text.find("\r\n        1  ..  "), text.find(kRuleMinus) + kRuleMinus.size());
  EXPECT_NE(text.find("    Summe: (65537 Anrufe)"), std::string::npos);
}

TEST(WriteSummaryTest, DevicesInAscendingNumberWithGrandTotal) {
  RunState state;
  PrepareInMemory(state);
  // Device 23 comes first in the log.
  AddCall(state, 23, "Fax", {"950301", "10:00:00", "0123", 0.36, 130});
  AddCall(state, 21, "Telefon", {"950301", "09:15:02", "0123", 0.24, 95});
  AddCall(state, 21, "Telefon", {"950301", "14:40:37", "0123", 1.92, 754});
  AddCall(state, 21, "Telefon", {"950302", "08:05:11", "110", 0.0, 41});

  testing::internal::CaptureStdout();
  WriteSummary(state);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");

  // The literal is split after \x81 because the "b" behind it would be read as another hex digit.
  // The last line adds both devices: 3 + 1 calls, 2.16 + 0.36 = 2.52, and 890 + 130 = 1020
  // seconds, or 00:17:00.
  EXPECT_EQ(
      state.outputFile.buffer,
      Lines({
          "    Gesamt\x81" "bersicht",
          kRuleEq,
          kSummaryHeader,
          kRuleMinus,
          "      21    Telefon                             3       2.16   00:14:50",
          "      23    Fax                                 1       0.36   00:02:10",
          kRuleMinus,
          "    Summe:                                      4       2.52   00:17:00",
          kRuleEq,
          kClosing,
      }));
}

TEST(WriteSummaryTest, EmptyTableStillHasTotalAndClosingLine) {
  RunState state;
  PrepareInMemory(state);
  WriteSummary(state);
  EXPECT_EQ(
      state.outputFile.buffer,
      Lines({
          "    Gesamt\x81" "bersicht",
          kRuleEq,
          kSummaryHeader,
          kRuleMinus,
          kRuleMinus,
          "    Summe:                                      0       0.00   00:00:00",
          kRuleEq,
          kClosing,
      }));
}

TEST(WriteSummaryTest, DeviceWithoutCallsAddsNothing) {
  RunState state;
  PrepareInMemory(state);
  state.skipZeroCost = true;
  AddCall(state, 22, "Modem", {"950301", "09:15:02", "0", 0.0, 10});
  AddCall(state, 27, "Fax", {"950301", "09:15:02", "0", 1.5, 3600});
  WriteSummary(state);
  const std::string& text = state.outputFile.buffer;
  // Searching for the rows as one block also shows that nothing stands between them, so the unused
  // numbers 23 to 26 get no row.
  EXPECT_NE(text.find(Lines({
                "      22                                        0       0.00   00:00:00",
                "      27    Fax                                 1       1.50   01:00:00",
                kRuleMinus,
                "    Summe:                                      1       1.50   01:00:00",
            })),
            std::string::npos);
}

TEST(WriteSummaryTest, TotalCostAddsDeviceTotalsInAscendingNumber) {
  // 1e16 + 1 rounds back to 1e16, so the order of the additions shows.
  DeviceRecord records[3];
  // Doubles of this size are 2 apart. In ascending order both ones are lost and the sum stays
  // 1e16; adding the ones first would give 10000000000000002.
  const double costs[3] = {1e16, 1, 1};
  RunState state;
  state.outputFile.inMemory = true;
  state.outputFile.open = true;
  for (int i = 0; i < 3; ++i) {
    records[i].device = static_cast<std::uint8_t>(21 + i);
    records[i].totalCost = costs[i];
    state.devices[i] = &records[i];
  }
  WriteSummary(state);
  EXPECT_NE(state.outputFile.buffer.find(
                "    Summe:                                      0   "
                "10000000000000000.00   00:00:00\r\n"),
            std::string::npos);
}

TEST(WriteStatementTest, SectionsInAscendingNumberThenSummary) {
  RunState state;
  PrepareInMemory(state);
  state.outputPath = "C:\\TEL\\NACHWEIS.TXT";
  // Added in descending number, so that the expected order cannot come from the order of the
  // calls.
  AddCall(state, 27, "Fax", {"950301", "09:15:02", "0123", 0.5, 60});
  AddCall(state, 22, "Modem", {"950301", "10:15:02", "0456", 0.25, 30});

  testing::internal::CaptureStdout();
  WriteStatement(state);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "Schreibe Statistik in Datei C:\\TEL\\NACHWEIS.TXT\r\n"
            "Schreibe Ger\x84testatistik...\r\n"
            "Ger\x84t 22 \r\n"
            "Ger\x84t 27 \r\n"
            "\r\n"
            "Schreibe Gesamtstatistik...\r\n"
            "\r\n"
            "Fertig!\r\n");

  const std::string& text = state.outputFile.buffer;
  EXPECT_EQ(text.find("    Ger\x84t: 22 \"Modem\"\r\n"), 0u);
  // The two line ends are the end of the section's last rule and the empty line that closes each
  // section.
  const std::size_t second = text.find("\r\n\r\n    Ger\x84t: 27 \"Fax\"\r\n");
  const std::size_t summary = text.find("\r\n\r\n    Gesamt\x81" "bersicht\r\n");
  // npos is the largest size, so without these checks a missing summary would pass the comparison
  // below.
  EXPECT_NE(second, std::string::npos);
  EXPECT_NE(summary, std::string::npos);
  EXPECT_LT(second, summary);
  const std::string closing =
      "    =====================================================================\r\n"
      "    Diese Statistik wurde mit KOSTBUCH Version 0.01 erstellt\r\n";
  // Must stop the test on failure: with a shorter text the unsigned subtraction below would wrap
  // and substr would throw.
  ASSERT_GE(text.size(), closing.size());
  EXPECT_EQ(text.substr(text.size() - closing.size()), closing);
  EXPECT_FALSE(state.outputFile.open);
}

TEST(WriteStatementTest, EmptyStoreGivesTheSummaryAlone) {
  RunState state;
  PrepareInMemory(state);
  state.outputPath = "KOSTBUCH.TXT";

  testing::internal::CaptureStdout();
  WriteStatement(state);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "Schreibe Statistik in Datei KOSTBUCH.TXT\r\n"
            "Schreibe Ger\x84testatistik...\r\n"
            "\r\n"
            "Schreibe Gesamtstatistik...\r\n"
            "\r\n"
            "Fertig!\r\n");
  // The summary starts at byte 0, since the empty line in front of it belongs to a device's
  // section.
  EXPECT_EQ(state.outputFile.buffer.find("    Gesamt\x81" "bersicht\r\n"), 0u);
}

}  // namespace
