/*
 * Checks that the xlsx report goes on to further sheets when one is full. The test lowers the
 * number of calls a sheet takes, writes a file to the temporary folder and looks for the names of
 * the sheets in its bytes. The limit is put back afterwards, so that other tests in the process
 * keep the usual one.
 */
#include "report/xlsx_report.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Holds the limit for a scope; the destructor sets it back to 0 even when an ASSERT leaves the
// test early.
class CallsPerSheet {
 public:
  explicit CallsPerSheet(std::int64_t calls) { SetXlsxCallsPerSheetForTesting(calls); }
  ~CallsPerSheet() { SetXlsxCallsPerSheetForTesting(0); }
};

// More calls than a sheet takes go on to further sheets, each with its own
// header: five calls at two a sheet are three sheets, then the devices'.
TEST(XlsxReportTest, CallsBeyondASheetGoOnTheNext) {
  const std::string name =
      "xlsx_report_test_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + ".xlsx";
  const std::filesystem::path path = std::filesystem::temp_directory_path() / name;
  const CallsPerSheet limit(2);
  ReportOptions options;
  options.outputPath = path.string();
  options.today = 19960105;
  ReportOutput out;
  ASSERT_EQ(out.OpenFile(options.outputPath), 0);
  {
    const std::unique_ptr<ReportWriter> writer = MakeXlsxWriter(options, out);
    CallRecord record;
    record.device = 21;
    SetText(record.deviceName, "Flur");
    SetText(record.time, "10:00:00");
    SetText(record.number, "0612");
    record.duration = 60;
    record.units = 2;
    for (int i = 0; i < 5; ++i) writer->Call(ReportCall{record, 19950301 + i, 24, "calls.log", i + 1});
    writer->Finish();
  }
  EXPECT_EQ(out.failure(), "");
  ASSERT_EQ(out.Finish(), 0);
  // An xlsx file is a zip archive, which keeps the names of its entries uncompressed, so they can
  // be found without unpacking.
  const std::string bytes = ReadAll(path);
  std::filesystem::remove(path);
  for (const char* part : {"xl/worksheets/sheet1.xml", "xl/worksheets/sheet2.xml",
                           "xl/worksheets/sheet3.xml", "xl/worksheets/sheet4.xml"})
    EXPECT_NE(bytes.find(part), std::string::npos) << part;
  EXPECT_EQ(bytes.find("xl/worksheets/sheet5.xml"), std::string::npos);
}

}  // namespace
