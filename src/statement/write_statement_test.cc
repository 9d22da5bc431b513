/*
 * Runs the whole statement writer and compares the console bytes exactly, but the statement text
 * only at its landmarks. Each test prepares a state, captures standard output around the one call
 * and then looks into outputFile.buffer. The output path is checked only through the console line
 * that shows it.
 */
#include "statement/write_statement.h"

#include <gtest/gtest.h>

#include <string>

#include "statement/test_calls.h"

namespace {

TEST(WriteStatementTest, SectionsInAscendingNumberThenSummary) {
  RunState state;
  PrepareInMemory(state);
  state.outputPath = "C:\\TEL\\NACHWEIS.TXT";
  // Added in descending order, 27 before 22, so that ascending sections cannot come from the order
  // of insertion.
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
  // Offset 0: no blank line precedes the first section, while the later ones are searched for
  // together with the blank line before them.
  EXPECT_EQ(text.find("    Ger\x84t: 22 \"Modem\"\r\n"), 0u);
  const std::size_t second = text.find("\r\n\r\n    Ger\x84t: 27 \"Fax\"\r\n");
  const std::size_t summary = text.find("\r\n\r\n    Gesamt\x81" "bersicht\r\n");
  EXPECT_NE(second, std::string::npos);
  EXPECT_NE(summary, std::string::npos);
  EXPECT_LT(second, summary);
  const std::string closing =
      "    =====================================================================\r\n"
      "    Diese Statistik wurde mit KOSTBUCH Version 0.01 erstellt\r\n";
  // Stops here on a shorter text, for which the subtraction below would wrap and substr would
  // throw.
  ASSERT_GE(text.size(), closing.size());
  EXPECT_EQ(text.substr(text.size() - closing.size()), closing);
  EXPECT_FALSE(state.outputFile.open);
}

// Without device records the loop writes nothing, so the summary title moves to offset 0.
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
  EXPECT_EQ(state.outputFile.buffer.find("    Gesamt\x81" "bersicht\r\n"), 0u);
}

}  // namespace
