// --split as a landlord runs it: one log on standard input, one bill per
// tenant's device or per month, each file complete, nothing written when
// the files would clash.

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "expected_statement.h"
#include "program_runner.h"
#include "report_runner.h"

namespace {

// The literal is split because c is a hex digit and would otherwise be read as part of the \x84
// escape. The log holds this byte for the letter that the reports write as the UTF-8 pair C3 A4.
const std::string kMarker = "Gespr\x84" "chsende";

// Device 24 changes tenants on 20.03.; 23 calls only in April; 22 never.
const std::vector<std::string> kHouseLog = {
    "28.02.95 10:00:00   21 'Zi.1 Berg' '0612', 2 Einheiten, 0,24, Dauer 00:01:00 " + kMarker,
    "01.03.95 08:00:00   21 'Zi.1 Berg' '0612345678', 4 Einheiten, 0,48, Dauer 00:03:12 " + kMarker,
    "10.03.95 08:05:00   24 'Zi.4 J\x84ger' '0612345678', 4 Einheiten, 0,48, Dauer 00:03:12 " + kMarker,
    "20.03.95 09:00:00   24 'Zi.4 Nowak' '0612', 1 Einheiten, 0,12, Dauer 00:00:40 " + kMarker,
    "25.03.95 10:00:00   24 'Zi.4 Nowak' '0891', 2 Einheiten, 0,24, Dauer 00:01:00 " + kMarker,
    "02.04.95 11:00:00   23 'Zi.3 Roth' '0301', 1 Einheiten, 0,12, Dauer 00:00:10 " + kMarker,
};

// Names of the entries directly in `dir`, without their path. Being a set, the result doesn't
// depend on the order in which the system lists them, and comparing it whole also catches a file
// too many.
std::set<std::string> FilesIn(const std::string& dir) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    names.insert(entry.path().filename().string());
  return names;
}

TEST(ReportSplitEndToEndTest, OneBillPerDeviceFromStandardInput) {
  const std::string dir = MakeTempDir();
  std::filesystem::create_directory(dir + "/bills");
  // An older bill already stands under the name device 24 will get. The run has to replace it
  // without a question or a message, and the comparison of the whole file below shows that none of
  // the old text stays.
  WriteFileBytes(dir + "/bills/bill-24-Zi_4_Nowak.txt", "last month's bill\n");
  // The output path is relative to `dir`, where the program runs. The unit price replaces the cost
  // in the log: 4 units logged at 0,48 are billed as 4 x 0.06 = 0.24 EUR.
  const ReportRun run = RunReportProgram({"--month", "1995-03", "--split", "device", "-d", "21,22,23,24",
                                          "-c", "EUR", "--unit-price", "0,06", "-o",
                                          "bills/bill-{device}-{name}.txt"},
                                         dir, Lines(kHouseLog));
  // The bills go to their files alone, so a good run says nothing on either stream.
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "");
  // Every device named has its bill, and nothing else is left in the folder.
  EXPECT_EQ(FilesIn(dir + "/bills"),
            (std::set<std::string>{"bill-21-Zi_1_Berg.txt", "bill-22-.txt", "bill-23-Zi_3_Roth.txt",
                                   "bill-24-Zi_4_Nowak.txt"}));
  const std::string ruleEq = kRuleEq + "\n";
  const std::string ruleMinus = kRuleMinus + "\n";
  // Device 24 has one bill for both tenants: the head and the file name carry the later name, the
  // section heading both, with the day of the change. The sums are 4 + 1 + 2 = 7 units, 0.24 +
  // 0.06 + 0.12 = 0.42 EUR and 3:12 + 0:40 + 1:00 = 4:52. The day made on comes from
  // kReportTestEpoch.
  EXPECT_EQ(ReadFileBytes(dir + "/bills/bill-24-Zi_4_Nowak.txt"),
            "    Einzelverbindungsnachweis\n"
            "    Ger\xC3\xA4t: 24 \"Zi.4 Nowak\"\n"
            "    Zeitraum: M\xC3\xA4rz 1995\n"
            "    Preis je Einheit: 0,06 EUR\n"
            "    Erstellt am 05.01.1996\n\n"
            "    Ger\xC3\xA4t: 24 \"Zi.4 J\xC3\xA4ger\", ab 20.03.1995 \"Zi.4 Nowak\"\n" + ruleEq +
                "    LfdNr. Datum     Uhrzeit   Nummer          Einh. Kosten(EUR) L\xC3\xA4nge\n" + ruleMinus +
                "        1  10.03.95  08:05:00  0612345678          4     0.24   00:03:12\n"
                "        2  20.03.95  09:00:00  0612                1     0.06   00:00:40\n"
                "        3  25.03.95  10:00:00  0891                2     0.12   00:01:00\n" + ruleMinus +
                "    Summe: (3 Anrufe)                              7     0.42   00:04:52\n" + ruleEq + "\n" +
                "    Gesamt\xC3\xBC" "bersicht\n" + ruleEq +
                "    Nummer  Ger\xC3\xA4t                     Einh. Anrufe  Kosten(EUR) L\xC3\xA4nge\n" + ruleMinus +
                "      24    Zi.4 Nowak                    7     3       0.42   00:04:52\n" + ruleMinus +
                "    Summe:                                7     3       0.42   00:04:52\n" + ruleEq + kClosing +
                "\n");
  // A zero bill is a bill: named, for its month, saying so. Its name comes
  // from its calls outside the month, where there are any.
  for (const char* zero : {"bill-22-.txt", "bill-23-Zi_3_Roth.txt"}) {
    SCOPED_TRACE(zero);
    // Device 22 has no call in the log, so the name part of its file stays empty. Device 23 is
    // named by its call of 02.04., which isn't billed in March.
    const std::string bill = ReadFileBytes(dir + "/bills/" + zero);
    EXPECT_NE(bill.find("    Zeitraum: M\xC3\xA4rz 1995\n"), std::string::npos);
    EXPECT_NE(bill.find("keine Anrufe im Zeitraum 1995-03-01 bis 1995-03-31"), std::string::npos);
    EXPECT_NE(bill.find("Summe:                                0     0       0.00"), std::string::npos);
  }
  EXPECT_NE(ReadFileBytes(dir + "/bills/bill-23-Zi_3_Roth.txt").find("    Ger\xC3\xA4t: 23 \"Zi.3 Roth\"\n"),
            std::string::npos);
  // Only the March call of 4 units counts here; the one of 28.02. lies before the month.
  EXPECT_NE(ReadFileBytes(dir + "/bills/bill-21-Zi_1_Berg.txt").find("0612345678          4     0.24"),
            std::string::npos);
}

TEST(ReportSplitEndToEndTest, MonthsAndDeviceMonthsAddUpToTheWhole) {
  const std::string dir = MakeTempDir();
  WriteFileBytes(dir + "/house.log", Lines(kHouseLog));
  // No month is chosen, so the calls from February to April spread over three files. They are
  // written beside house.log, which is why the log is in the expected set of names as well.
  const ReportRun months = RunReportProgram({"--split", "month", "-f", "csv", "-o", "m-{month}.csv", "house.log"}, dir);
  EXPECT_EQ(months.exitCode, 0);
  EXPECT_EQ(months.err, "");
  const ReportRun pairs =
      RunReportProgram({"--split", "device,month", "-f", "csv", "-o", "{month}-{device}.csv", "house.log"}, dir);
  EXPECT_EQ(pairs.exitCode, 0);
  // Only pairs that have calls get a file: 21 in February and March, 24 in March, 23 in April.
  // Three devices and three months could make nine. This differs from the devices named with -d
  // above, which get a bill even with no calls.
  EXPECT_EQ(FilesIn(dir), (std::set<std::string>{"house.log", "m-1995-02.csv", "m-1995-03.csv", "m-1995-04.csv",
                                                 "1995-02-21.csv", "1995-03-21.csv", "1995-03-24.csv",
                                                 "1995-04-23.csv"}));
  const std::string header = "device,device_name,date,time,number,cost,currency,seconds,length,log,line,units\r\n";
  // Without -c and a unit price the cost and currency of the log are kept. 00:03:12 is also given
  // as 3 x 60 + 12 = 192 seconds, and the line column holds the call's line in house.log, here 2
  // to 5.
  EXPECT_EQ(ReadFileBytes(dir + "/m-1995-03.csv"),
            header + "21,Zi.1 Berg,1995-03-01,08:00:00,0612345678,0.48,DM,192,00:03:12,house.log,2,4\r\n"
                     "24,Zi.4 J\xC3\xA4ger,1995-03-10,08:05:00,0612345678,0.48,DM,192,00:03:12,house.log,3,4\r\n"
                     "24,Zi.4 Nowak,1995-03-20,09:00:00,0612,0.12,DM,40,00:00:40,house.log,4,1\r\n"
                     "24,Zi.4 Nowak,1995-03-25,10:00:00,0891,0.24,DM,60,00:01:00,house.log,5,2\r\n");
  // The same rows as the last three of the month's file. The line numbers still count from the
  // start of the log and don't begin again in each file.
  EXPECT_EQ(ReadFileBytes(dir + "/1995-03-24.csv"),
            header + "24,Zi.4 J\xC3\xA4ger,1995-03-10,08:05:00,0612345678,0.48,DM,192,00:03:12,house.log,3,4\r\n"
                     "24,Zi.4 Nowak,1995-03-20,09:00:00,0612,0.12,DM,40,00:00:40,house.log,4,1\r\n"
                     "24,Zi.4 Nowak,1995-03-25,10:00:00,0891,0.24,DM,60,00:01:00,house.log,5,2\r\n");
  // A month's report says which month in its head; --mask reaches every file.
  const ReportRun html =
      RunReportProgram({"--split", "month", "-f", "html", "--mask", "3", "-o", "m-{month}.html", "house.log"}, dir);
  EXPECT_EQ(html.exitCode, 0);
  const std::string april = ReadFileBytes(dir + "/m-1995-04.html");
  EXPECT_NE(april.find("<p class=\"period\">Zeitraum: April 1995</p>"), std::string::npos);
  // --mask 3 hides the last three digits, so 0612345678 becomes 0612345xxx.
  EXPECT_NE(ReadFileBytes(dir + "/m-1995-03.html").find("0612345xxx"), std::string::npos);
  // The full number must not appear anywhere in the page; finding the masked form alone wouldn't
  // show that.
  EXPECT_EQ(ReadFileBytes(dir + "/m-1995-03.html").find("0612345678"), std::string::npos);
}

TEST(ReportSplitEndToEndTest, UsageErrorsWriteNothing) {
  // Each of these errors ends with this hint, after the line that says what was wrong.
  const std::string help = "kostbuch-report: \"kostbuch-report --help\" zeigt alle Optionen.\n";
  const struct {
    const char* what;
    std::vector<std::string> args;
    std::string err;
  } cases[] = {
      {"two devices of one name",
       {"--split", "device", "-o", "{name}.txt", "house.log"},
       "kostbuch-report: --split: Ger\xC3\xA4t 21 und Ger\xC3\xA4t 25 k\xC3\xA4men in dieselbe Datei Zi_1_Berg.txt\n" + help},
      {"no placeholder of the split",
       {"--split", "month", "-o", "bill-{device}.txt", "house.log"},
       "kostbuch-report: --split month: -o braucht {month} im Dateinamen\n" + help},
      {"no -o", {"--split", "device", "house.log"},
       "kostbuch-report: --split braucht -o VORLAGE, z. B. -o 'rechnung-{device}-{month}.txt'\n" + help},
      {"no such split", {"--split", "day", "-o", "{month}", "house.log"},
       "kostbuch-report: unbekannte Aufteilung bei --split: day (device, month, device,month)\n" + help},
  };
  // Each case gets a folder of its own, so a file left by one can't be taken for the result of
  // another.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string dir = MakeTempDir();
    // A copy of the log with a device 25 that bears the name of device 21. With {name}.txt both
    // would go to Zi_1_Berg.txt, which is the clash in the first case; the other cases already
    // fail on their arguments.
    std::vector<std::string> lines = kHouseLog;
    lines.push_back("31.03.95 12:00:00   25 'Zi.1 Berg' '0612', 1 Einheiten, 0,12, Dauer 00:00:10 " + kMarker);
    WriteFileBytes(dir + "/house.log", Lines(lines));
    const ReportRun run = RunReportProgram(c.args, dir);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, c.err);
    // In the clash case devices 23 and 24 would have had file names of their own, yet no bill of
    // theirs may be there: the names have to be compared before the first file is written.
    EXPECT_EQ(FilesIn(dir), std::set<std::string>{"house.log"});
  }
}

}  // namespace
