#include "report/csv_report.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

namespace {

// Fields with a comma, a quote or a line end are quoted, quotes doubled;
// control bytes stay.
TEST(CsvFieldTest, EscapesWhatTheFormatReserves) {
  const struct {
    std::string text, escaped;
  } cases[] = {
      {"plain", "plain"},
      {"a,b", "\"a,b\""},
      {"say \"hi\"", "\"say \"\"hi\"\"\""},
      {"two\r\nlines", "\"two\r\nlines\""},
      {"back\\slash\x01", "back\\slash\x01"},
      {"<b>&'x'</b>", "<b>&'x'</b>"},
      {"B\xC3\xBCro", "B\xC3\xBCro"},
      // A field a spreadsheet would run gets an apostrophe; numbers stay.
      {"=HYPERLINK(\"x\")", "\"'=HYPERLINK(\"\"x\"\")\""},
      {"@SUM(A1)", "'@SUM(A1)"},
      {"-1+cmd|x", "'-1+cmd|x"},
      {"+49 89 1234", "+49 89 1234"},
      {"-5", "-5"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    std::string out = "x";  // appended behind what is there
    AppendCsvField(out, c.text);
    EXPECT_EQ(out, "x" + c.escaped);
  }
}

// The end of each row, units and party, as the plain text of the units
// gives it: counts below 100 take the short way, others the long one.
TEST(CsvWriterTest, RowsEndWithTheirUnitsAndParty) {
  std::vector<std::int32_t> units = {std::numeric_limits<std::int32_t>::min(), -100, -1,
                                     std::numeric_limits<std::int32_t>::max(), 1000, 9999, 123456};
  for (std::int32_t n = 0; n <= 120; ++n) units.push_back(n);
  for (const bool named : {false, true}) {
    SCOPED_TRACE(named);
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() /
        ("csv_report_test_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + ".csv");
    ReportOptions options;
    if (named) options.phoneBook = "book.txt";
    ReportOutput out;
    ASSERT_EQ(out.OpenFile(path.string()), 0);
    std::vector<std::string> ends;
    {
      const std::unique_ptr<ReportWriter> writer = MakeCsvWriter(options, out);
      CallRecord record;
      record.device = 21;
      SetText(record.deviceName, "Flur");
      SetText(record.time, "10:00:00");
      SetText(record.number, "0612");
      for (std::size_t i = 0; i < units.size(); ++i) {
        record.units = units[i];
        const char* party = i % 2 == 0 ? nullptr : "M\xC3\xBCller, Hans";
        writer->Call(ReportCall{record, 19950301, 24, "calls.log", 7, party});
        std::string end = "," + std::to_string(units[i]);
        if (named) end += party == nullptr ? std::string(",") : std::string(",\"M\xC3\xBCller, Hans\"");
        ends.push_back(end + "\r\n");
      }
      writer->Finish();
    }
    ASSERT_EQ(out.Finish(), 0);
    std::string text;
    {
      // Closed before the remove: Windows removes no open file.
      std::ifstream in(path, std::ios::binary);
      text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    std::filesystem::remove(path);
    // The header, then one row per call.
    std::size_t at = text.find("\r\n") + 2;
    for (const std::string& end : ends) {
      const std::size_t next = text.find("\r\n", at) + 2;
      const std::string row = text.substr(at, next - at);
      EXPECT_TRUE(row.size() >= end.size() && row.compare(row.size() - end.size(), end.size(), end) == 0)
          << row << " / " << end;
      EXPECT_EQ(row.rfind("21,Flur,1995-03-01,10:00:00,0612,0.24,DM,0,00:00:00,calls.log,7,", 0), 0u) << row;
      at = next;
    }
    EXPECT_EQ(at, text.size());
  }
}

}  // namespace
