// kostbuch-report as a script runs it: a small log on disk, the words of a
// command line, and standard output, standard error and the exit code
// compared byte for byte.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "expected_statement.h"
#include "program_runner.h"
#include "report_runner.h"

namespace {

// The log's bytes are code page 850 while the reports are UTF-8, so expected texts spell the same
// letter differently: \x84 here, \xC3\xA4 there. Literals are split wherever the letter behind a
// hex escape is itself a hex digit.
const std::string kMarker = "Gespr\x84" "chsende";
// Holds double quotes and a comma, so csv has to quote the field and double its quotes, and json
// has to escape them.
const std::string kChef = "B\x81ro \"Chef\", S\x81" "d";  // code page 850

// Lines 1-9: calls in February, March and April 1995 on devices 21 to 23,
// a call line without cost, a line that is no call, and three bad lines.
const std::vector<std::string> kCallsLog = {
    "28.02.95 23:59:00   21 'Telefon Flur' '0612345678', 2 Einheiten, 0,24, Dauer 00:01:00 " + kMarker,
    "01.03.95 08:00:00   21 'Telefon Flur' Verbindung '0612345678' aufgebaut",
    "01.03.95 08:05:00   21 'Telefon Flur' '0612345678', 4 Einheiten, 0,48, Dauer 00:03:12 " + kMarker,
    "02.03.95 09:00:00   22 'Fax' '0891122334', keine Einheiten, Dauer 00:00:40 " + kMarker,
    "kaputt",
    "03.03.95 10:00:00   05 'Alt' '0301', 1 Einheiten, 0,12, Dauer 00:00:10 " + kMarker,
    "04.03.95 11:00:00   23 '" + kChef + "' '004413579246', 62 Einheiten, 7,44, Dauer 00:12:20 " + kMarker,
    "31.03.95 12:00:00   2x 'Neu' '0301', 1 Einheiten, 0,12, Dauer 00:00:10 " + kMarker,
    "01.04.95 13:00:00   23 '" + kChef + "' '0612999', 3 Einheiten, 0,36, Dauer 00:02:15 " + kMarker,
};

const std::string kWarnings =
    "kostbuch-report: calls.log:5: fehlerhafte Zeile: kein Datum tt.mm.jj am Anfang\n"
    "kostbuch-report: calls.log:6: Ger\xC3\xA4t 5 liegt nicht zwischen 21 und 28\n"
    "kostbuch-report: calls.log:8: Ger\xC3\xA4tenummer ist keine Zahl\n";

// Csv rows end in CR LF, unlike the text and json reports, which end their lines in LF.
const std::string kCsvHeader =
    "device,device_name,date,time,number,cost,currency,seconds,length,log,line,units\r\n";
// The digit in each name is the line in calls.log, which is also the last column but one. The
// log's "0,24" becomes 0.24, and the length stands there twice, as seconds and as hh:mm:ss.
const std::string kCsvLine1 = "21,Telefon Flur,1995-02-28,23:59:00,0612345678,0.24,DM,60,00:01:00,calls.log,1,2\r\n";
const std::string kCsvLine3 = "21,Telefon Flur,1995-03-01,08:05:00,0612345678,0.48,DM,192,00:03:12,calls.log,3,4\r\n";
// "keine Einheiten" becomes a cost of 0.00 and 0 units; the call itself is kept unless --skip-zero
// is given.
const std::string kCsvLine4 = "22,Fax,1995-03-02,09:00:00,0891122334,0.00,DM,40,00:00:40,calls.log,4,0\r\n";
// 00:12:20 is 12 * 60 + 20 = 740 seconds. The number keeps its leading zeros, as it is text and no
// amount.
const std::string kCsvLine7 =
    "23,\"B\xC3\xBCro \"\"Chef\"\", S\xC3\xBC" "d\",1995-03-04,11:00:00,004413579246,7.44,DM,740,00:12:20,calls.log,7,62\r\n";
const std::string kCsvLine9 =
    "23,\"B\xC3\xBCro \"\"Chef\"\", S\xC3\xBC" "d\",1995-04-01,13:00:00,0612999,0.36,DM,135,00:02:15,calls.log,9,3\r\n";

// Returns the directory, which the tests pass on as the place to run in. The log can then be named
// plainly "calls.log", and that is the name the warnings and the log column show.
std::string WriteCallsLog() {
  const std::string dir = MakeTempDir();
  WriteFileBytes(dir + "/calls.log", Lines(kCallsLog));
  return dir;
}

// The tables fill this by position: name, arguments, output, exit code, standard error. A row that
// leaves out the last two expects success and the warnings of calls.log; a row that expects an
// empty standard error must therefore give the exit code as well.
struct Case {
  const char* name;
  std::vector<std::string> args;
  std::string out;
  int exitCode = 0;
  std::string err = kWarnings;
};

// Runs each case in `dir` and compares all it gives.
void ExpectRuns(std::span<const Case> cases, const std::string& dir) {
  for (const Case& c : cases) {
    // Names the row in the message of a failed check, since all rows run through the same lines.
    SCOPED_TRACE(c.name);
    const ReportRun run = RunReportProgram(c.args, dir);
    EXPECT_EQ(run.exitCode, c.exitCode);
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(run.err, c.err);
  }
}

// Rows with exit code 2 for a wrong option expect none of the log's warnings, so the words of the
// command line must be checked before a log is read. A missing log is different: the warnings of
// calls.log come first, then the error, and standard output is still empty, so no part of the
// report may be written before all logs have been read.
TEST(ReportEndToEndTest, SelectionsAndFormats) {
  // The report's text lines end in LF.
  const std::string ruleEq = kRuleEq + "\n";
  // Both rules are shared with the other tests of the statement, where they stand without a line
  // end.
  const std::string ruleMinus = kRuleMinus + "\n";
  const Case cases[] = {
      {"a month as csv",
       {"--month", "1995-03", "--format=csv", "calls.log"},
       kCsvHeader + kCsvLine3 + kCsvLine4 + kCsvLine7},
      {"from and to in both date forms",
       {"-f", "csv", "--from", "1995-03-02", "--to", "04.03.95", "calls.log"},
       kCsvHeader + kCsvLine4 + kCsvLine7},
      {"number prefix without zero costs",
       {"-f", "csv", "--number", "0612", "--skip-zero", "calls.log"},
       kCsvHeader + kCsvLine1 + kCsvLine3 + kCsvLine9},
      {"devices as json lines",
       {"--format", "jsonl", "--device", "22,23", "--to", "1995-03-31", "calls.log"},
       "{\"device\":22,\"device_name\":\"Fax\",\"date\":\"1995-03-02\",\"time\":\"09:00:00\","
       "\"number\":\"0891122334\",\"cost\":0.00,\"currency\":\"DM\",\"seconds\":40,"
       "\"length\":\"00:00:40\",\"log\":\"calls.log\",\"line\":4,\"units\":0}\n"
       "{\"device\":23,\"device_name\":\"B\xC3\xBCro \\\"Chef\\\", S\xC3\xBC" "d\",\"date\":\"1995-03-04\","
       "\"time\":\"11:00:00\",\"number\":\"004413579246\",\"cost\":7.44,\"currency\":\"DM\","
       "\"seconds\":740,\"length\":\"00:12:20\",\"log\":\"calls.log\",\"line\":7,\"units\":62}\n"},
      {"one device as a json document",
       {"-f", "json", "-d", "22", "calls.log"},
       "{\"selection\":{\"from\":null,\"to\":null,\"devices\":[22],\"number\":null,"
       "\"skip_zero\":false,\"currency\":\"DM\",\"logs\":[\"calls.log\"]},\n"
       "\"calls\":[\n"
       "{\"device\":22,\"device_name\":\"Fax\",\"date\":\"1995-03-02\",\"time\":\"09:00:00\","
       "\"number\":\"0891122334\",\"cost\":0.00,\"currency\":\"DM\",\"seconds\":40,"
       "\"length\":\"00:00:40\",\"log\":\"calls.log\",\"line\":4,\"units\":0}\n"
       "],\n\"devices\":[\n"
       "{\"device\":22,\"device_name\":\"Fax\",\"calls\":1,\"cost\":0.00,\"seconds\":40,\"length\":\"00:00:40\",\"units\":0}\n"
       "],\n\"total\":{\"calls\":1,\"cost\":0.00,\"seconds\":40,\"length\":\"00:00:40\",\"units\":0},\n"
       "\"title\":\"Einzelverbindungsnachweis\",\"period\":{\"from\":\"1995-03-02\",\"to\":\"1995-03-02\","
       "\"label\":\"02.03.1995 bis 02.03.1995\"},\"created\":\"1996-01-05\"}\n"},
      {"the two costliest numbers as text",
       {"--group-by", "number", "--top", "2", "calls.log"},
       "    Die 2 teuersten: Nummer\n"
       "    Zeitraum: 28.02.1995 bis 01.04.1995\n"
       "    Erstellt am 05.01.1996\n\n" + ruleEq +
           "    Nummer                            Einh. Anrufe  Kosten(DM)  L\xC3\xA4nge\n" +
           ruleMinus +
           "    004413579246                         62     1       7.44   00:12:20\n"
           "    0612345678                            6     2       0.72   00:04:12\n" +
           ruleMinus + "    Summe:                               68     3       8.16   00:16:32\n" +
           ruleEq},
      {"months in euro as csv",
       {"-f", "csv", "-g", "month", "--currency", "EUR", "calls.log"},
       "month,calls,cost,currency,seconds,length,units\r\n"
       "1995-02,1,0.12,EUR,60,00:01:00,2\r\n"
       "1995-03,3,4.05,EUR,972,00:16:12,66\r\n"
       "1995-04,1,0.18,EUR,135,00:02:15,3\r\n"},
      {"the three costliest pairs of device and month as text, a table per device",
       {"-g", "device,month", "--top", "3", "calls.log"},
       "    Die 3 teuersten: Ger\xC3\xA4t und Monat\n"
       "    Zeitraum: 28.02.1995 bis 01.04.1995\n"
       "    Erstellt am 05.01.1996\n\n"
       "    Ger\xC3\xA4t: 21 Telefon Flur\n" + ruleEq +
           "    Monat                             Einh. Anrufe  Kosten(DM)  L\xC3\xA4nge\n" + ruleMinus +
           "    1995-03                               4     1       0.48   00:03:12\n" + ruleMinus +
           "    Summe:                                4     1       0.48   00:03:12\n" + ruleEq + "\n" +
           "    Ger\xC3\xA4t: 23 B\xC3\xBCro \"Chef\", S\xC3\xBC" "d\n" + ruleEq +
           "    Monat                             Einh. Anrufe  Kosten(DM)  L\xC3\xA4nge\n" + ruleMinus +
           "    1995-03                              62     1       7.44   00:12:20\n"
           "    1995-04                               3     1       0.36   00:02:15\n" + ruleMinus +
           "    Summe:                               65     2       7.80   00:14:35\n" + ruleEq + "\n" + ruleEq +
           "    Gesamtsumme:                         69     3       8.28   00:17:47\n" + ruleEq},
      {"months and devices as csv, one row per pair",
       {"-f", "csv", "-g", "month,device", "calls.log"},
       "month,device,device_name,calls,cost,currency,seconds,length,units\r\n"
       "1995-02,21,Telefon Flur,1,0.24,DM,60,00:01:00,2\r\n"
       "1995-03,21,Telefon Flur,1,0.48,DM,192,00:03:12,4\r\n"
       "1995-03,22,Fax,1,0.00,DM,40,00:00:40,0\r\n"
       "1995-03,23,\"B\xC3\xBCro \"\"Chef\"\", S\xC3\xBC" "d\",1,7.44,DM,740,00:12:20,62\r\n"
       "1995-04,23,\"B\xC3\xBCro \"\"Chef\"\", S\xC3\xBC" "d\",1,0.36,DM,135,00:02:15,3\r\n"},
      {"one device in euro as text",
       {"-d", "22", "-c", "EUR", "calls.log"},
       "    Einzelverbindungsnachweis\n"
       "    Zeitraum: 02.03.1995 bis 02.03.1995\n"
       "    Ger\xC3\xA4te: 22\n"
       "    Erstellt am 05.01.1996\n\n"
       "    Ger\xC3\xA4t: 22 \"Fax\"\n" + ruleEq +
           "    LfdNr. Datum     Uhrzeit   Nummer          Einh. Kosten(EUR) L\xC3\xA4nge\n" +
           ruleMinus + "        1  02.03.95  09:00:00  0891122334          0     0.00   00:00:40\n" +
           ruleMinus + "    Summe: (1 Anrufe)                              0     0.00   00:00:40\n" +
           ruleEq + "\n" + "    Gesamt\xC3\xBC" "bersicht\n" + ruleEq +
           "    Nummer  Ger\xC3\xA4t                     Einh. Anrufe  Kosten(EUR) L\xC3\xA4nge\n" +
           ruleMinus + "      22    Fax                           0     1       0.00   00:00:40\n" +
           ruleMinus + "    Summe:                                0     1       0.00   00:00:40\n" +
           ruleEq + kClosing + "\n"},
      {"own price per unit and a markup, rounded per call",
       {"-f", "csv", "-c", "EUR", "--unit-price", "0,06", "--markup", "10", "-d", "21", "calls.log"},
       kCsvHeader +
           "21,Telefon Flur,1995-02-28,23:59:00,0612345678,0.13,EUR,60,00:01:00,calls.log,1,2\r\n"
           "21,Telefon Flur,1995-03-01,08:05:00,0612345678,0.26,EUR,192,00:03:12,calls.log,3,4\r\n"},
      {"a markup on the logged cost",
       {"-f", "csv", "-g", "device", "--markup", "12.5", "calls.log"},
       "device,device_name,calls,cost,currency,seconds,length,units\r\n"
       "21,Telefon Flur,2,0.81,DM,252,00:04:12,6\r\n"
       "22,Fax,1,0.00,DM,40,00:00:40,0\r\n"
       "23,\"B\xC3\xBCro \"\"Chef\"\", S\xC3\xBC" "d\",2,8.78,DM,875,00:14:35,65\r\n"},
      {"a price that is no amount",
       {"--unit-price", "0,0,6", "calls.log"},
       "",
       2,
       "kostbuch-report: ung\xC3\xBCltiger Betrag bei --unit-price: 0,0,6 (z. B. 0,06)\n"
       "kostbuch-report: \"kostbuch-report --help\" zeigt alle Optionen.\n"},
      {"--legacy keeps the logged costs",
       {"--legacy", "--markup", "5", "calls.log"},
       "",
       2,
       "kostbuch-report: --legacy zeigt die Kosten des Logs: ohne --unit-price und --markup\n"
       "kostbuch-report: \"kostbuch-report --help\" zeigt alle Optionen.\n"},
      {"--strict stops at the first bad line",
       {"--strict", "-f", "csv", "calls.log"},
       "",
       1,
       "kostbuch-report: calls.log:5: fehlerhafte Zeile: kein Datum tt.mm.jj am Anfang\n"},
      {"an unknown format is a usage error",
       {"--format", "xml", "calls.log"},
       "",
       2,
       "kostbuch-report: unbekanntes Format: xml (text, csv, json, jsonl, html, xlsx)\n"
       "kostbuch-report: \"kostbuch-report --help\" zeigt alle Optionen.\n"},
      {"xlsx only to a file named by -o",
       {"--format", "XLSX", "calls.log"},
       "",
       2,
       "kostbuch-report: --format xlsx schreibt eine Datei: mit -o DATEI\n"
       "kostbuch-report: \"kostbuch-report --help\" zeigt alle Optionen.\n"},
      {"a day that does not exist is a usage error",
       {"--from", "1995-02-29", "calls.log"},
       "",
       2,
       "kostbuch-report: ung\xC3\xBCltiges Datum bei --from: 1995-02-29 (JJJJ-MM-TT oder tt.mm.jj)\n"
       "kostbuch-report: \"kostbuch-report --help\" zeigt alle Optionen.\n"},
      {"a device outside 21-28 is a usage error",
       {"--device", "21,29", "calls.log"},
       "",
       2,
       "kostbuch-report: ung\xC3\xBCltige Ger\xC3\xA4te bei --device: 21,29 (21 bis 28, mit Komma getrennt)\n"
       "kostbuch-report: \"kostbuch-report --help\" zeigt alle Optionen.\n"},
      {"--top needs --group-by",
       {"--top", "3", "calls.log"},
       "",
       2,
       "kostbuch-report: --top gilt nur mit --group-by\n"
       "kostbuch-report: \"kostbuch-report --help\" zeigt alle Optionen.\n"},
      {"--legacy only for the statement",
       {"--legacy", "-f", "csv", "calls.log"},
       "",
       2,
       "kostbuch-report: --legacy gilt nur f\xC3\xBCr --format text in DM ohne --group-by\n"
       "kostbuch-report: \"kostbuch-report --help\" zeigt alle Optionen.\n"},
      {"an unknown option",
       {"--colour", "calls.log"},
       "",
       2,
       "kostbuch-report: unbekannte Option: --colour\n"
       "kostbuch-report: \"kostbuch-report --help\" zeigt alle Optionen.\n"},
      {"-- ends the options",
       {"-f", "csv", "-d", "22", "--", "calls.log"},
       kCsvHeader + kCsvLine4},
      {"a missing log is a file error, with the system's reason in German",
       {"-f", "csv", "calls.log", "nope.log"},
       "",
       2,
       kWarnings + "kostbuch-report: nope.log: kann nicht ge\xC3\xB6" "ffnet werden: "
                   "Datei oder Verzeichnis nicht gefunden\n"},
  };
  // One directory serves all rows, because none of them writes a file; a row with -o would need
  // its own.
  const std::string dir = WriteCallsLog();
  ExpectRuns(cases, dir);
}

// The runner's SOURCE_DATE_EPOCH makes today 05.01.1996: last month is
// December 1995, last year 1995, and the head says so.
TEST(ReportEndToEndTest, PeriodsCountFromSourceDateEpoch) {
  // The three calls lie on both sides of the borders: the last second of 1995 must still fall into
  // December and last year, and the first second of 1996 into this year.
  const std::string dir = MakeTempDir();
  WriteFileBytes(dir + "/year.log",
                 Lines({"30.11.95 10:00:00   21 'Flur' '0612', 1 Einheiten, 0,12, Dauer 00:00:30 " + kMarker,
                            "31.12.95 23:59:59   21 'Flur' '0613', 2 Einheiten, 0,24, Dauer 00:00:30 " + kMarker,
                            "01.01.96 00:00:00   21 'Flur' '0614', 3 Einheiten, 0,36, Dauer 00:00:30 " + kMarker}));
  // The log has no bad line, so each row states its empty standard error; the default would expect
  // the warnings of calls.log. Last year takes the first two calls: 1 + 2 units, 0.12 + 0.24 =
  // 0.36, and 30 + 30 seconds. Its head names the period "1995", not the days of the first and
  // last call.
  const Case cases[] = {
      {"last month across the year's end",
       {"-f", "csv", "--month", "last", "year.log"},
       kCsvHeader + "21,Flur,1995-12-31,23:59:59,0613,0.24,DM,30,00:00:30,year.log,2,2\r\n", 0, ""},
      {"this year",
       {"-f", "csv", "--year", "this", "year.log"},
       kCsvHeader + "21,Flur,1996-01-01,00:00:00,0614,0.36,DM,30,00:00:30,year.log,3,3\r\n", 0, ""},
      {"last year, grouped by month, with its head",
       {"-g", "month", "--year", "last", "--title", "Flur 1995", "year.log"},
       "    Flur 1995\n    Zeitraum: 1995\n    Erstellt am 05.01.1996\n\n"
       "    =====================================================================\n"
       "    Monat                             Einh. Anrufe  Kosten(DM)  L\xC3\xA4nge\n"
       "    ---------------------------------------------------------------------\n"
       "    1995-11                               1     1       0.12   00:00:30\n"
       "    1995-12                               2     1       0.24   00:00:30\n"
       "    ---------------------------------------------------------------------\n"
       "    Summe:                                3     2       0.36   00:01:00\n"
       "    =====================================================================\n",
       0, ""},
      {"a year that is no year",
       {"--year", "95", "year.log"},
       "", 2,
       "kostbuch-report: ung\xC3\xBCltiges Jahr bei --year: 95 (JJJJ, last oder this)\n"
       "kostbuch-report: \"kostbuch-report --help\" zeigt alle Optionen.\n"},
  };
  ExpectRuns(cases, dir);
}

// --mask hides the last digits in every format and groups the shortened
// numbers; --number still chooses by the whole number.
TEST(ReportEndToEndTest, MaskHidesTheLastDigits) {
  const std::string dir = MakeTempDir();
  // The first two numbers differ only in their last two digits, so hiding two makes them equal.
  // The third has only four digits, fewer than the nine hidden in the last row of the table.
  WriteFileBytes(dir + "/mask.log",
                 Lines({"01.03.95 08:05:00   21 'Flur' '0612345678', 4 Einheiten, 0,48, Dauer 00:03:12 " + kMarker,
                        "02.03.95 09:00:00   21 'Flur' '0612345699', 1 Einheiten, 0,12, Dauer 00:00:40 " + kMarker,
                        "03.03.95 10:00:00   22 'Fax' '0891', 2 Einheiten, 0,24, Dauer 00:01:00 " + kMarker}));
  const std::string ruleEq = kRuleEq + "\n";
  const std::string ruleMinus = kRuleMinus + "\n";
  // Grouping works on the shortened number: 4 + 1 units, 0.48 + 0.12 = 0.60 and 192 + 40 = 232
  // seconds fall into one row. Choosing comes before shortening: "061234567" fits the first number
  // only, and it would fit neither once they read 06123456xx. Hiding nine digits of "0891" gives
  // "xxxx", so the number keeps its length and there is no error.
  const Case cases[] = {
      {"grouped by number, two numbers become one",
       {"-f", "csv", "-g", "number", "--mask", "2", "mask.log"},
       "number,calls,cost,currency,seconds,length,units\r\n"
       "06123456xx,2,0.60,DM,232,00:03:52,5\r\n"
       "08xx,1,0.24,DM,60,00:01:00,2\r\n", 0, ""},
      {"chosen by the whole number",
       {"-f", "jsonl", "--mask=2", "-n", "061234567", "mask.log"},
       "{\"device\":21,\"device_name\":\"Flur\",\"date\":\"1995-03-01\",\"time\":\"08:05:00\","
       "\"number\":\"06123456xx\",\"cost\":0.48,\"currency\":\"DM\",\"seconds\":192,"
       "\"length\":\"00:03:12\",\"log\":\"mask.log\",\"line\":1,\"units\":4}\n", 0, ""},
      {"the listing and its head",
       {"--mask", "9", "-d", "22", "mask.log"},
       "    Einzelverbindungsnachweis\n"
       "    Zeitraum: 03.03.1995 bis 03.03.1995\n"
       "    Ger\xC3\xA4te: 22\n"
       "    Nummern ohne die letzten 9 Ziffern\n"
       "    Erstellt am 05.01.1996\n\n"
       "    Ger\xC3\xA4t: 22 \"Fax\"\n" + ruleEq +
           "    LfdNr. Datum     Uhrzeit   Nummer          Einh. Kosten(DM)  L\xC3\xA4nge\n" +
           ruleMinus + "        1  03.03.95  10:00:00  xxxx                2     0.24   00:01:00\n" +
           ruleMinus + "    Summe: (1 Anrufe)                              2     0.24   00:01:00\n" +
           ruleEq + "\n" + "    Gesamt\xC3\xBC" "bersicht\n" + ruleEq +
           "    Nummer  Ger\xC3\xA4t                     Einh. Anrufe  Kosten(DM)  L\xC3\xA4nge\n" +
           ruleMinus + "      22    Fax                           2     1       0.24   00:01:00\n" +
           ruleMinus + "    Summe:                                2     1       0.24   00:01:00\n" +
           ruleEq + kClosing + "\n", 0, ""},
  };
  ExpectRuns(cases, dir);
  // No format lets a hidden digit through.
  for (const char* format : {"html", "json", "csv"}) {
    SCOPED_TRACE(format);
    // The whole log is reported without a selection, so each of the three numbers had the chance
    // to show up.
    const ReportRun run = RunReportProgram({"-f", format, "--mask", "2", "mask.log"}, dir);
    EXPECT_EQ(run.exitCode, 0);
    // Makes sure that the calls are in the report at all; an empty one would pass the checks
    // below.
    EXPECT_NE(run.out.find("06123456xx"), std::string::npos);
    for (const char* whole : {"0612345678", "0612345699", "0891"})
      EXPECT_EQ(run.out.find(whole), std::string::npos) << whole;
  }
}

// A tenant change inside a month: the listing names both tenants from the
// day each was first seen; csv keeps each call's own name.
TEST(ReportEndToEndTest, RenameInsideAMonth) {
  const std::string dir = MakeTempDir();
  // The same device with two names. The second name appears twice, so the heading must give the
  // day of its first call, 20.03., and not repeat it for the 25th.
  WriteFileBytes(dir + "/rename.log",
                 Lines({"10.03.95 08:05:00   24 'Zi.4 J\x84ger' '0612345678', 4 Einheiten, 0,48, Dauer 00:03:12 " + kMarker,
                        "20.03.95 09:00:00   24 'Zi.4 Nowak' '0612', 1 Einheiten, 0,12, Dauer 00:00:40 " + kMarker,
                        "25.03.95 10:00:00   24 'Zi.4 Nowak' '0891', 2 Einheiten, 0,24, Dauer 00:01:00 " + kMarker}));
  const std::string ruleEq = kRuleEq + "\n";
  const std::string ruleMinus = kRuleMinus + "\n";
  // The heading lists both names, but the overview has room for one and shows the latest. The
  // calls are not split by name there: 4 + 1 + 2 = 7 units and 0.48 + 0.12 + 0.24 = 0.84 stand in
  // a single row. The csv row stops at 20.03., a day that still belongs to the range, so it shows
  // exactly one call under each name.
  const Case cases[] = {
      {"text names both",
       {"-m", "1995-03", "rename.log"},
       "    Einzelverbindungsnachweis\n    Zeitraum: M\xC3\xA4rz 1995\n    Erstellt am 05.01.1996\n\n"
       "    Ger\xC3\xA4t: 24 \"Zi.4 J\xC3\xA4ger\", ab 20.03.1995 \"Zi.4 Nowak\"\n" + ruleEq +
           "    LfdNr. Datum     Uhrzeit   Nummer          Einh. Kosten(DM)  L\xC3\xA4nge\n" + ruleMinus +
           "        1  10.03.95  08:05:00  0612345678          4     0.48   00:03:12\n"
           "        2  20.03.95  09:00:00  0612                1     0.12   00:00:40\n"
           "        3  25.03.95  10:00:00  0891                2     0.24   00:01:00\n" + ruleMinus +
           "    Summe: (3 Anrufe)                              7     0.84   00:04:52\n" + ruleEq + "\n" +
           "    Gesamt\xC3\xBC" "bersicht\n" + ruleEq +
           "    Nummer  Ger\xC3\xA4t                     Einh. Anrufe  Kosten(DM)  L\xC3\xA4nge\n" + ruleMinus +
           "      24    Zi.4 Nowak                    7     3       0.84   00:04:52\n" + ruleMinus +
           "    Summe:                                7     3       0.84   00:04:52\n" + ruleEq + kClosing + "\n",
       0, ""},
      {"csv keeps each call's name",
       {"-f", "csv", "--to", "1995-03-20", "rename.log"},
       kCsvHeader + "24,Zi.4 J\xC3\xA4ger,1995-03-10,08:05:00,0612345678,0.48,DM,192,00:03:12,rename.log,1,4\r\n"
                    "24,Zi.4 Nowak,1995-03-20,09:00:00,0612,0.12,DM,40,00:00:40,rename.log,2,1\r\n", 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ReportRun run = RunReportProgram(c.args, dir);
    EXPECT_EQ(run.exitCode, c.exitCode);
    EXPECT_EQ(run.err, c.err);
    EXPECT_EQ(run.out, c.out);
  }
  // The html's section heading says the same.
  const ReportRun html = RunReportProgram({"-f", "html", "rename.log"}, dir);
  // The quotes around the names are escaped as &quot; in html; the text report has them plain.
  EXPECT_NE(html.out.find("<h2>Ger\xC3\xA4t 24 &quot;Zi.4 J\xC3\xA4ger&quot;, ab 20.03.1995 &quot;Zi.4 Nowak&quot;</h2>"),
            std::string::npos);
  // From the change on, only the new name.
  const ReportRun after = RunReportProgram({"--from", "1995-03-20", "rename.log"}, dir);
  // The heading is built from the chosen calls, not from the whole log: with the first call left
  // out there is no change to tell and no "ab" with a date.
  EXPECT_NE(after.out.find("    Ger\xC3\xA4t: 24 \"Zi.4 Nowak\"\n"), std::string::npos);
  // Searches the whole output, so the old name may not linger in the overview either.
  EXPECT_EQ(after.out.find("J\xC3\xA4ger"), std::string::npos);
}

// The html's charts: with --top they show the rows of the table, and their
// amounts add up to the table's sum; one device gets no chart of devices.
TEST(ReportEndToEndTest, HtmlChartsAgreeWithTheTables) {
  const std::string dir = WriteCallsLog();
  // Turns "7.44" into 744 so that sums are compared as whole numbers without rounding errors. It
  // needs a point and exactly two digits behind it; "7.4" would count as 704.
  const auto cents = [](const std::string& amount) {
    const std::size_t point = amount.find('.');
    return std::stoll(amount.substr(0, point)) * 100 + std::stoll(amount.substr(point + 1));
  };
  // One case has rows cut off by --top, the other has converted amounts, where bars and sum would
  // drift apart if they were rounded in different ways.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"-f", "html", "-g", "number", "--top", "2", "calls.log"},
        std::vector<std::string>{"-f", "html", "-g", "device", "-c", "EUR", "calls.log"}}) {
    // Word 3 is the value of -g, "number" or "device", which tells the two runs apart.
    SCOPED_TRACE(args[3]);
    const ReportRun run = RunReportProgram(args, dir);
    ASSERT_EQ(run.exitCode, 0);
    // Each bar's amount is in its tooltip: "label: 7.44 DM".
    std::int64_t bars = 0;
    int count = 0;
    // The search starts at the first "<svg", which skips the title of the page itself. Without a
    // chart the loop does not run, and the sums below then differ.
    for (std::size_t at = run.out.find("<title>", run.out.find("<svg")); at != std::string::npos;
         at = run.out.find("<title>", at + 1)) {
      const std::size_t end = run.out.find("</title>", at);
      const std::string tip = run.out.substr(at, end - at);
      // A title without ": " belongs to a chart and not to a bar, so it has no amount to add.
      if (tip.find(": ") == std::string::npos) continue;
      // Takes the last ": " because a label may hold one of its own. The amount then runs up to
      // the blank before the currency.
      const std::size_t amountAt = tip.rfind(": ") + 2;
      bars += cents(tip.substr(amountAt, tip.find(' ', amountAt) - amountAt));
      ++count;
    }
    // The foot row of the table holds the sum that the bars must reach: 744 + 72 = 816 cents for
    // the two numbers.
    const std::size_t sumAt = run.out.find("<tfoot><tr><td>Summe</td>");
    ASSERT_NE(sumAt, std::string::npos);
    // Units, calls, then the amount.
    std::size_t cell = sumAt;
    // Each search starts one byte behind the last hit, otherwise it would find the same cell
    // again. The third hit is the amount.
    for (int i = 0; i < 3; ++i) cell = run.out.find("<td class=\"n\">", cell + 1);
    const std::size_t from = cell + std::string_view("<td class=\"n\">").size();
    EXPECT_EQ(bars, cents(run.out.substr(from, run.out.find('<', from) - from)));
    const std::size_t body = run.out.find("<tbody>");
    // Counts the table's rows by their line ends between "<tbody>" and the foot. Two of those line
    // ends belong to no row and are taken off, so a change to the line breaks of the html changes
    // this number too.
    EXPECT_EQ(count, static_cast<int>(std::count(run.out.begin() + static_cast<std::ptrdiff_t>(body),
                                                 run.out.begin() + static_cast<std::ptrdiff_t>(sumAt), '\n')) - 2);
  }
  // With a single device a chart of devices would be one bar; the chart of months stays.
  const ReportRun one = RunReportProgram({"-f", "html", "-d", "22", "calls.log"}, dir);
  EXPECT_EQ(one.out.find("Kosten je Ger\xC3\xA4t"), std::string::npos);
  EXPECT_NE(one.out.find("Kosten je Monat"), std::string::npos);
  // Device 22 has only a call without cost, yet it counts as the second device that brings the
  // chart back.
  const ReportRun two = RunReportProgram({"-f", "html", "-d", "21,22", "calls.log"}, dir);
  EXPECT_NE(two.out.find("Kosten je Ger\xC3\xA4t"), std::string::npos);
}

TEST(ReportEndToEndTest, ReadsStandardInputAndLogsInOrder) {
  const std::string dir = WriteCallsLog();
  // The call is of May and so later than all of calls.log, although second.log is named first on
  // the command line.
  const std::string second = "05.05.95 10:00:00   22 'Fax' '0891', 1 Einheiten, 0,12, Dauer 00:00:30 " + kMarker;
  WriteFileBytes(dir + "/second.log", second + "\n");
  // Standard input in the middle, named "-", stays there; the files around
  // it are read oldest first. No LOG at all reads standard input too.
  ReportRun run = RunReportProgram({"-f", "csv", "-d", "22", "second.log", "-", "calls.log"}, dir,
                                   Lines(kCallsLog));
  // Expected as the last row: the two files change places by age while "-" keeps the middle.
  const std::string fromSecond = "22,Fax,1995-05-05,10:00:00,0891,0.12,DM,30,00:00:30,second.log,1,1\r\n";
  EXPECT_EQ(run.exitCode, 0);
  // Standard input gets the same lines as calls.log, so its call differs only in the log column,
  // "-" instead of the name. Standard error is not compared here.
  EXPECT_EQ(run.out, kCsvHeader +
                         "22,Fax,1995-03-02,09:00:00,0891122334,0.00,DM,40,00:00:40,calls.log,4,0\r\n" +
                         "22,Fax,1995-03-02,09:00:00,0891122334,0.00,DM,40,00:00:40,-,4,0\r\n" +
                         fromSecond);
  // Without a file name the log comes from standard input and is called "-", just as if it had
  // been named so.
  run = RunReportProgram({"-f", "jsonl", "-n", "0891"}, dir, second + "\n");
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_NE(run.out.find("\"log\":\"-\",\"line\":1,\"units\":1}\n"), std::string::npos) << run.out;
  EXPECT_EQ(run.err, "");
}

// Logs a probe of the report's input found faults in: each row a log of
// its own, the words, and what must come out.
TEST(ReportEndToEndTest, HostileLogs) {
  // The call without its date and time, so that the rows below can put other ones in front of it.
  const std::string call = "21 'Telefon' '0612', 1 Einheiten, 0,12, Dauer 00:00:30 " + kMarker;
  const std::string good = "06.06.95 10:00:00   " + call;
  const std::string goodCsv = "21,Telefon,1995-06-06,10:00:00,0612,0.12,DM,30,00:00:30,x.log,";
  // A call line of exactly the longest length the report reads.
  const std::string longest = good.substr(0, good.size() - kMarker.size()) +
                              std::string(65536 - good.size(), 'x') + kMarker;
  // The 300 x's push the marker behind byte 255, where only a reader of whole lines finds it.
  const std::string long400 = good.substr(0, good.size() - kMarker.size()) + std::string(300, 'x') + " " +
                              kMarker;
  // Not the Case from above: here standard error comes before the exit code and has no default, so
  // each row must state it.
  const struct {
    const char* name;
    std::string log;
    std::vector<std::string> args;
    // A call whose day or time does not exist stays in the report with an empty date, and its time
    // is shown as logged. It has no place in a range of dates, so even --from 1990-01-01 drops it;
    // grouped by month it gets a row with an empty month.
    std::string out;
    // The warning tells a wrong day from a wrong time: 31.02.95 is "kein gültiges Datum", 24:00:00
    // "keine gültige Uhrzeit", though both leave the date empty.
    std::string err;
    // 1 only in the rows with --strict, where the first bad line ends the run and nothing is
    // printed, not even the good call that stands before it.
    int exitCode = 0;
  } cases[] = {
      // kostbuch cuts a line at 255 bytes and loses the marker.
      {"a call line of 400 bytes is one call",
       long400 + "\r\n" + long400 + "\r\n",
       {"-f", "csv", "x.log"},
       kCsvHeader + goodCsv + "1,1\r\n" + goodCsv + "2,1\r\n",
       ""},
      {"a line longer than the bound is passed over",
       std::string(200000, 'A') + "\n" + good + "\n",
       {"-f", "csv", "x.log"},
       kCsvHeader + goodCsv + "2,1\r\n",
       "kostbuch-report: x.log:1: Zeile l\xC3\xA4nger als 65536 Bytes\n"},
      {"one byte too long, with CR LF and a call behind it",
       longest + "x\r\n" + good + "\r\n",
       {"-f", "csv", "x.log"},
       kCsvHeader + goodCsv + "2,1\r\n",
       "kostbuch-report: x.log:1: Zeile l\xC3\xA4nger als 65536 Bytes\n"},
      {"a line of the longest length is a call",
       longest + "\n" + good,
       {"-f", "csv", "x.log"},
       kCsvHeader + goodCsv + "1,1\r\n" + goodCsv + "2,1\r\n",
       ""},
      {"a long line at the end without a line end",
       good + "\n" + std::string(65537, 'A'),
       {"-f", "csv", "x.log"},
       kCsvHeader + goodCsv + "1,1\r\n",
       "kostbuch-report: x.log:2: Zeile l\xC3\xA4nger als 65536 Bytes\n"},
      {"--strict stops at a long line",
       std::string(70000, 'A') + "\n" + good + "\n",
       {"--strict", "-f", "csv", "x.log"},
       "",
       "kostbuch-report: x.log:1: Zeile l\xC3\xA4nger als 65536 Bytes\n",
       1},
      {"empty lines count as an editor counts them",
       good + "\n\n\nkaputt\n\n" + good + "\r\n\r\n" + good + "\r\r" + good + "\n",
       {"-f", "csv", "x.log"},
       kCsvHeader + goodCsv + "1,1\r\n" + goodCsv + "6,1\r\n" + goodCsv + "8,1\r\n" + goodCsv + "10,1\r\n",
       "kostbuch-report: x.log:4: fehlerhafte Zeile: kein Datum tt.mm.jj am Anfang\n"},
      {"days that do not exist have no date",
       "31.02.95 10:00:00   " + call + "\n99.99.99 10:00:00   " + call + "\n00.00.00 10:00:00   " +
           call + "\n06.06.95 24:00:00   " + call + "\n",
       {"-f", "csv", "x.log"},
       kCsvHeader + "21,Telefon,,10:00:00,0612,0.12,DM,30,00:00:30,x.log,1,1\r\n" +
           "21,Telefon,,10:00:00,0612,0.12,DM,30,00:00:30,x.log,2,1\r\n" +
           "21,Telefon,,10:00:00,0612,0.12,DM,30,00:00:30,x.log,3,1\r\n" +
           "21,Telefon,,24:00:00,0612,0.12,DM,30,00:00:30,x.log,4,1\r\n",
       "kostbuch-report: x.log:1: kein g\xC3\xBCltiges Datum\n"
       "kostbuch-report: x.log:2: kein g\xC3\xBCltiges Datum\n"
       "kostbuch-report: x.log:3: kein g\xC3\xBCltiges Datum\n"
       "kostbuch-report: x.log:4: keine g\xC3\xBCltige Uhrzeit\n"},
      {"a day that does not exist is null in json",
       "31.02.95 10:00:00   " + call + "\n",
       {"-f", "jsonl", "x.log"},
       "{\"device\":21,\"device_name\":\"Telefon\",\"date\":null,\"time\":\"10:00:00\","
       "\"number\":\"0612\",\"cost\":0.12,\"currency\":\"DM\",\"seconds\":30,"
       "\"length\":\"00:00:30\",\"log\":\"x.log\",\"line\":1,\"units\":1}\n",
       "kostbuch-report: x.log:1: kein g\xC3\xBCltiges Datum\n"},
      {"any date option leaves a day that does not exist out",
       "31.02.95 10:00:00   " + call + "\n" + good + "\n",
       {"-f", "csv", "--from", "1990-01-01", "x.log"},
       kCsvHeader + goodCsv + "2,1\r\n",
       "kostbuch-report: x.log:1: kein g\xC3\xBCltiges Datum\n"},
      {"a day that does not exist counts under no month",
       "31.02.95 10:00:00   " + call + "\n" + good + "\n",
       {"-f", "csv", "-g", "month", "x.log"},
       "month,calls,cost,currency,seconds,length,units\r\n"
       ",1,0.12,DM,30,00:00:30,1\r\n"
       "1995-06,1,0.12,DM,30,00:00:30,1\r\n",
       "kostbuch-report: x.log:1: kein g\xC3\xBCltiges Datum\n"},
      {"--strict stops at a day that does not exist",
       good + "\n31.02.95 10:00:00   " + call + "\n",
       {"--strict", "-f", "csv", "x.log"},
       "",
       "kostbuch-report: x.log:2: kein g\xC3\xBCltiges Datum\n",
       1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh directory for each row, as every log is written under the same name, x.log.
    const std::string dir = MakeTempDir();
    WriteFileBytes(dir + "/x.log", c.log);
    const ReportRun run = RunReportProgram(c.args, dir);
    EXPECT_EQ(run.exitCode, c.exitCode);
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(run.err, c.err);
  }
}

// Control bytes of a log reach no terminal raw; csv and json keep them as
// their formats do; csv fields a spreadsheet would run are defused.
TEST(ReportEndToEndTest, HostileFieldsAreShownSafely) {
  // The length 5 covers ESC, "[2J" and BEL. The zero byte is added as a string of its own, because
  // a plain literal would end there. With \x7f and Z the field has 8 bytes, as long as hh:mm:ss,
  // so the device behind it stays at columns 21-22.
  const std::string time = std::string("\x1b[2J\x07", 5) + std::string(1, '\0') + "\x7fZ";
  // The first call carries the control bytes, the second a name and a number that begin like
  // formulas. The third sets a name that only begins like a number against "-5", which is one.
  const std::string log = "06.06.95 " + time + "   21 'Te\x1bl' '+49 89 1234', 1 Einheiten, 0,12, Dauer 00:00:30 " +
                          kMarker + "\r\n" +
                          "06.06.95 10:00:00   22 '@SUM(A1)' '=1+2', 1 Einheiten, 0,12, Dauer 00:00:30 " +
                          kMarker + "\r\n" +
                          "06.06.95 10:00:00   23 '-1+cmd|x' '-5', 1 Einheiten, 0,12, Dauer 00:00:30 " +
                          kMarker + "\r\n";
  const std::string dir = MakeTempDir();
  WriteFileBytes(dir + "/x.log", log);
  // Each control byte is shown as its Unicode control picture, one visible sign for one byte.
  const std::string shownTime = "\xE2\x90\x9B[2J\xE2\x90\x87\xE2\x90\x80\xE2\x90\xA1Z";  // ␛[2J␇␀␡Z
  // Only the first call is warned of; its time is no time, which is why its date is empty in the
  // csv and null in the json below.
  const std::string warning = "kostbuch-report: x.log:1: keine g\xC3\xBCltige Uhrzeit\n";
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"x.log"}, {"-f", "html", "x.log"}}) {
    SCOPED_TRACE(args.front());
    const ReportRun run = RunReportProgram(args, dir);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.err, warning);
    EXPECT_NE(run.out.find(shownTime), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("Te\xE2\x90\x9Bl"), std::string::npos);
    // Looks for single characters, since a zero byte as a C string would be an empty search text
    // and be found at once.
    for (const char raw : {'\x1b', '\x07', '\0', '\x7f'})
      EXPECT_EQ(run.out.find(raw), std::string::npos) << static_cast<int>(raw);
  }
  // In csv an apostrophe goes before '@', '=' and "-1+cmd|x", while "-5" and "+49 89 1234" stay
  // bare because they are numbers. The grouped rows have equal costs and follow the bytes of the
  // number itself, '+' before '-' before '='; sorted with its apostrophe, "'=1+2" would come
  // first. Json escapes \x7f as well, although the format does not ask for it.
  const Case cases[] = {
      {"csv keeps control bytes and defuses formulas",
       {"-f", "csv", "x.log"},
       kCsvHeader + "21,Te\x1bl,," + time + ",+49 89 1234,0.12,DM,30,00:00:30,x.log,1,1\r\n" +
           "22,'@SUM(A1),1995-06-06,10:00:00,'=1+2,0.12,DM,30,00:00:30,x.log,2,1\r\n" +
           "23,'-1+cmd|x,1995-06-06,10:00:00,-5,0.12,DM,30,00:00:30,x.log,3,1\r\n",
       0, warning},
      {"json escapes control bytes",
       {"-f", "jsonl", "-d", "21", "x.log"},
       "{\"device\":21,\"device_name\":\"Te\\u001bl\",\"date\":null,"
       "\"time\":\"\\u001b[2J\\u0007\\u0000\\u007fZ\",\"number\":\"+49 89 1234\",\"cost\":0.12,"
       "\"currency\":\"DM\",\"seconds\":30,\"length\":\"00:00:30\",\"log\":\"x.log\",\"line\":1,\"units\":1}\n",
       0, warning},
      {"grouped csv defuses a formula but not a number",
       {"-f", "csv", "-g", "number", "x.log"},
       "number,calls,cost,currency,seconds,length,units\r\n"
       "+49 89 1234,1,0.12,DM,30,00:00:30,1\r\n"
       "-5,1,0.12,DM,30,00:00:30,1\r\n"
       "'=1+2,1,0.12,DM,30,00:00:30,1\r\n",
       0, warning},
  };
  ExpectRuns(cases, dir);
}

TEST(ReportEndToEndTest, HelpAndVersionGoToStandardOutput) {
  const std::string dir = MakeTempDir();
  // No log is named and none is needed: both options print their text and end with success.
  ReportRun run = RunReportProgram({"--help"}, dir);
  EXPECT_EQ(run.exitCode, 0);
  // Only pieces of the help are looked for, so its wording may change around them. The version
  // line below is compared as a whole.
  EXPECT_NE(run.out.find("Aufruf: kostbuch-report"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("--group-by GRUPPE"), std::string::npos) << run.out;
  // The landlord's bills of last month, one command.
  EXPECT_NE(run.out.find("--split device|month|device,month"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("--mask N"), std::string::npos) << run.out;
  // The text shows a command that goes on in the next line, hence the backslash before the line
  // end.
  EXPECT_NE(run.out.find("  kostbuch-report --month last --split device,month --device 21,22,23,24 \\\n"),
            std::string::npos)
      << run.out;
  EXPECT_EQ(run.err, "");
  run = RunReportProgram({"--version"}, dir);
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.out, "kostbuch-report 0.01\n");
}

// -o: the report replaces the file only when complete.
class ReportOutputFileTest : public testing::Test {
 protected:
  void SetUp() override {
    dir = WriteCallsLog();
    // An existing target with known content lets the tests tell a replaced file from one left
    // alone.
    WriteFileBytes(dir + "/out.csv", "old report\n");
  }
  // The names are sorted because a directory gives them in no fixed order. Comparing the full list
  // also reveals a temporary file left behind.
  std::vector<std::string> Entries() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  std::string dir;
};

TEST_F(ReportOutputFileTest, CompleteRunReplacesTheFile) {
  const ReportRun run = RunReportProgram({"-f", "csv", "-d", "22", "-o", "out.csv", "calls.log"}, dir);
  EXPECT_EQ(run.exitCode, 0);
  // With -o the report goes to the file alone and standard output stays empty.
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(ReadFileBytes(dir + "/out.csv"), kCsvHeader + kCsvLine4);
  EXPECT_EQ(Entries(), (std::vector<std::string>{"calls.log", "out.csv"}));
}

TEST_F(ReportOutputFileTest, FailedRunKeepsTheOldFileAndLeavesNoOther) {
  const std::vector<std::vector<std::string>> failures = {
      {"-f", "csv", "-o", "out.csv", "calls.log", "nope.log"},  // a log is missing
      {"--strict", "-o", "out.csv", "calls.log"},               // a bad line
  };
  for (const auto& args : failures) {
    const ReportRun run = RunReportProgram(args, dir);
    EXPECT_NE(run.exitCode, 0);
    EXPECT_EQ(ReadFileBytes(dir + "/out.csv"), "old report\n");
    EXPECT_EQ(Entries(), (std::vector<std::string>{"calls.log", "out.csv"}));
  }
  // Here the target did not exist before, so a failed run must not leave a new or empty file under
  // that name.
  const ReportRun run = RunReportProgram({"-o", "new.csv", "nope.log"}, dir);
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_EQ(Entries(), (std::vector<std::string>{"calls.log", "out.csv"}));
}

TEST_F(ReportOutputFileTest, LogIsNeverItsOwnReport) {
  // Kept to prove that the refusal changes no byte of the log.
  const std::string log = ReadFileBytes(dir + "/calls.log");
  struct Case {
    const char* name;
    std::vector<std::string> args;
  };
  // Standard input is redirected from calls.log in each case.
  const Case cases[] = {
      {"the log by its path", {"-o", "calls.log", "-f", "csv", "calls.log"}},
      {"standard input as the only log", {"-o", "calls.log", "-f", "csv"}},
      {"standard input named -", {"-f", "csv", "-o", "calls.log", "-"}},
      {"standard input among other logs", {"-o", "calls.log", "out.csv", "-"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ReportRun run = RunReportProgramReading(c.args, dir, dir + "/calls.log");
    EXPECT_EQ(run.exitCode, 2);
    // The refusal is the whole of standard error. As calls.log has bad lines that would be warned
    // of, it must come before any log is read.
    EXPECT_EQ(run.err, "kostbuch-report: calls.log: ist eine der Logdateien und wird nicht ersetzt\n");
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(ReadFileBytes(dir + "/calls.log"), log);
    EXPECT_EQ(Entries(), (std::vector<std::string>{"calls.log", "out.csv"}));
  }
}

TEST_F(ReportOutputFileTest, UnwritableTargetIsAFileError) {
  const ReportRun run = RunReportProgram({"-o", "no/such/folder/out.csv", "calls.log"}, dir);
  EXPECT_EQ(run.exitCode, 2);
  // rfind with position 0 can match only at the start, so this asks whether the text begins with
  // the message. The system's reason behind it is left open. Being first also means that the
  // target is tried before the log's warnings appear.
  EXPECT_EQ(run.err.rfind("kostbuch-report: no/such/folder/out.csv: kann nicht geschrieben werden: ", 0), 0u)
      << run.err;
  EXPECT_EQ(run.out, "");
}

}  // namespace
