/*
 * Calls ParseReportCommandLine with lists of words and checks the action, options and text it
 * returns. No day and no settings source are passed, so the results rest on the words and the
 * built-in defaults alone. Tests over a table walk its rows in one loop and name the row with
 * SCOPED_TRACE. Before options are compared, the action is mostly asserted to be kRun, with the
 * parser's message as the failure text. UsageMessages compares whole German sentences, so a
 * changed wording in the parser has to be changed there too.
 */
#include "report/options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Action = ParsedCommandLine::Action;

TEST(ReportOptionsTest, DefaultsReadStandardInputAsText) {
  const ParsedCommandLine parsed = ParseReportCommandLine({});
  ASSERT_EQ(parsed.action, Action::kRun);
  EXPECT_EQ(parsed.options.logs, std::vector<std::string>{"-"});
  EXPECT_EQ(parsed.options.format->name, "text");
  EXPECT_EQ(parsed.options.groupBy, GroupBy::kNone);
  EXPECT_EQ(parsed.options.currency, Currency::kDM);
  // A selection left alone lets everything through: no limit of dates, and a device set with all
  // its bits set rather than an empty one.
  EXPECT_FALSE(parsed.options.selection.datesLimited);
  EXPECT_TRUE(parsed.options.selection.devices.all());
}

TEST(ReportOptionsTest, LongShortAndEqualsFormsAgree) {
  // One command line in three spellings: long options with =, short ones with separate values, and
  // short ones with the value attached. The second puts -- before the last log. The third starts
  // with a log, bundles two flags as -zs and gives --format twice, where the later csv must win
  // over json.
  const std::vector<std::vector<std::string>> forms = {
      {"--format=csv", "--device=21,23", "--month=1995-03", "--number=06", "--skip-zero",
       "--group-by=number", "--top=5", "--currency=EUR", "--output=r.csv", "--strict", "a.log", "b.log"},
      {"-f", "csv", "-d", "21,23", "-m", "1995-03", "-n", "06", "-z", "-g", "number", "-t", "5",
       "-c", "EUR", "-o", "r.csv", "-s", "a.log", "--", "b.log"},
      {"a.log", "--format", "json", "--format", "csv", "-d21,23", "--month", "1995-03", "-n06", "-zs",
       "-gnumber", "-t5", "-cEUR", "-or.csv", "b.log"},
  };
  for (const auto& words : forms) {
    SCOPED_TRACE(words.front());
    const ParsedCommandLine parsed = ParseReportCommandLine(words);
    // A failed ASSERT leaves the whole test, so the forms after this one are not tried; the
    // EXPECTs below report and go on.
    ASSERT_EQ(parsed.action, Action::kRun) << parsed.text;
    const ReportOptions& o = parsed.options;
    EXPECT_EQ(o.logs, (std::vector<std::string>{"a.log", "b.log"}));
    EXPECT_EQ(o.format->name, "csv");
    // Device 21 is bit 0, so 21 and 23 set bits 0 and 2.
    EXPECT_EQ(o.selection.devices, DeviceSet(0b101));
    // A month is turned into its first and last day as yyyymmdd, so March 1995 ends at 19950331.
    EXPECT_EQ(o.selection.firstDay, 19950301);
    EXPECT_EQ(o.selection.lastDay, 19950331);
    EXPECT_EQ(o.selection.numberPrefix, "06");
    EXPECT_TRUE(o.selection.skipZero);
    EXPECT_EQ(o.groupBy, GroupBy::kNumber);
    EXPECT_EQ(o.top, 5u);
    EXPECT_EQ(o.currency, Currency::kEUR);
    EXPECT_EQ(o.outputPath, "r.csv");
    EXPECT_TRUE(o.strict);
  }
}

TEST(ReportOptionsTest, ValuesAreTakenInAnyLetterCase) {
  struct Case {
    std::vector<std::string> words;
    std::string_view format;
    GroupBy groupBy;
    Currency currency;
  };
  // Each row states all three values, defaults included, so an option that disturbs another shows
  // up. The last row guards the check of --legacy, which refuses formats other than text and
  // currencies other than DM: it must accept these two in any letter case as well.
  const Case cases[] = {
      {{"-f", "CSV"}, "csv", GroupBy::kNone, Currency::kDM},
      {{"--format=Html"}, "html", GroupBy::kNone, Currency::kDM},
      {{"-fJSONL"}, "jsonl", GroupBy::kNone, Currency::kDM},
      {{"-c", "eur"}, "text", GroupBy::kNone, Currency::kEUR},
      {{"--currency=Dm"}, "text", GroupBy::kNone, Currency::kDM},
      {{"-g", "NUMBER"}, "text", GroupBy::kNumber, Currency::kDM},
      {{"--group-by=Month", "-f", "Json", "-c", "eUr"}, "json", GroupBy::kMonth, Currency::kEUR},
      {{"--legacy", "-f", "TEXT", "-c", "dm"}, "text", GroupBy::kNone, Currency::kDM},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.words.front() + (c.words.size() > 1 ? " " + c.words[1] : ""));
    const ParsedCommandLine parsed = ParseReportCommandLine(c.words);
    ASSERT_EQ(parsed.action, Action::kRun) << parsed.text;
    EXPECT_EQ(parsed.options.format->name, c.format);
    EXPECT_EQ(parsed.options.groupBy, c.groupBy);
    EXPECT_EQ(parsed.options.currency, c.currency);
  }
}

TEST(ReportOptionsTest, DevicesAreTheTablesOnly) {
  const ParsedCommandLine ends = ParseReportCommandLine({"-d", "28,21"});
  ASSERT_EQ(ends.action, Action::kRun) << ends.text;
  // The order in the list does not matter: 28,21 sets the highest and the lowest slot. Of the
  // neighbours checked below, 22 has a slot that is not set, while 29 has none, and TakesDevice
  // must answer false for both.
  EXPECT_EQ(ends.options.selection.devices, DeviceSet().set(0).set(kDeviceSlots - 1));
  EXPECT_TRUE(ends.options.selection.TakesDevice(kFirstDevice));
  EXPECT_TRUE(ends.options.selection.TakesDevice(kLastDevice));
  EXPECT_FALSE(ends.options.selection.TakesDevice(kFirstDevice + 1));
  EXPECT_FALSE(ends.options.selection.TakesDevice(kLastDevice + 1));

  // One device out of range refuses the whole list, though 21 alone would be valid, and the
  // message repeats the list as typed.
  const ParsedCommandLine outside = ParseReportCommandLine({"-d", "21,29"});
  ASSERT_EQ(outside.action, Action::kUsage);
  EXPECT_EQ(outside.text, "ungültige Geräte bei --device: 21,29 (21 bis 28, mit Komma getrennt)");
}

TEST(ReportOptionsTest, DateOptionsNarrowEachOther) {
  // The latest start and the earliest end win, whatever the order of the options: 19950310 from
  // --from beats the month's 19950301, and the month's 19950331 beats 19950430 from --to. The
  // start is given as tt.mm.jj, where 95 means 1995.
  const ParsedCommandLine parsed =
      ParseReportCommandLine({"--from", "10.03.95", "--month", "1995-03", "--to", "1995-04-30"});
  ASSERT_EQ(parsed.action, Action::kRun) << parsed.text;
  EXPECT_EQ(parsed.options.selection.firstDay, 19950310);
  EXPECT_EQ(parsed.options.selection.lastDay, 19950331);
  EXPECT_TRUE(parsed.options.selection.datesLimited);
}

TEST(ReportOptionsTest, NumberPrefixIsTakenInTheLogsCodePage) {
  const ParsedCommandLine parsed = ParseReportCommandLine({"--number", "Büro"});
  // The words are UTF-8, but in code page 850 ü is the single byte 0x81. Without the conversion
  // its two UTF-8 bytes would never match a number in the log.
  EXPECT_EQ(parsed.options.selection.numberPrefix, "B\x81ro");
}

TEST(ReportOptionsTest, UsageErrors) {
  // Only the refusal and some text are checked here. Less obvious rows: "csv " is not trimmed,
  // "21," leaves an empty device at the end, --top 3 has no grouping whose groups it could limit,
  // and 1995-02-30 has the right form but is no day of the calendar.
  const std::vector<std::vector<std::string>> bad = {
      {"--format", "xml"},        {"--group-by", "week"},     {"--currency", "USD"},
      {"--format", "csv "},       {"--group-by", "days"},     {"--currency", "EURO"},
      {"--top", "0", "-g", "day"}, {"--top", "x", "-g", "day"}, {"--top", "3"},
      {"--device", "20"},         {"--device", "21,"},        {"--device", "2a"},
      {"--month", "1995-13"},     {"--from", "1995-02-30"},   {"--to", "tomorrow"},
      {"--legacy", "-f", "html"}, {"--legacy", "-c", "EUR"},  {"--legacy", "-g", "day"},
      {"--from"},                 {"--unknown"},              {"-x"},
  };
  for (const auto& words : bad) {
    SCOPED_TRACE(words.front() + (words.size() > 1 ? " " + words[1] : ""));
    const ParsedCommandLine parsed = ParseReportCommandLine(words);
    EXPECT_EQ(parsed.action, Action::kUsage);
    EXPECT_FALSE(parsed.text.empty());
  }
}

// Values that would narrow nothing, flags given values and numbers out of
// range: each refused with its own German message.
TEST(ReportOptionsTest, UsageMessages) {
  // An empty value counts as missing, and the next word does not fill the gap: in --from= a.log
  // the log is not taken as the date. Messages use the long name even where the short one was
  // typed, as with -m. In the row with 01.01.00 and 31.12.99 the two-digit years cross the
  // century, so 00 is later than 99.
  const struct {
    std::vector<std::string> words;
    std::string message;
  } cases[] = {
      {{"--month", ""}, "Option --month braucht einen Wert"},
      {{"-m", ""}, "Option --month braucht einen Wert"},
      {{"--from", ""}, "Option --from braucht einen Wert"},
      {{"--to", ""}, "Option --to braucht einen Wert"},
      {{"--device", ""}, "Option --device braucht einen Wert"},
      {{"--number", ""}, "Option --number braucht einen Wert"},
      {{"--output", ""}, "Option --output braucht einen Wert"},
      {{"--from=", "a.log"}, "Option --from braucht einen Wert"},
      {{"--month=", "1995-03"}, "Option --month braucht einen Wert"},
      {{"--from"}, "Option --from braucht einen Wert"},
      {{"--skip-zero=0"}, "Option --skip-zero nimmt keinen Wert"},
      {{"--skip-zero=xyz"}, "Option --skip-zero nimmt keinen Wert"},
      {{"--legacy=false"}, "Option --legacy nimmt keinen Wert"},
      {{"--strict=1"}, "Option --strict nimmt keinen Wert"},
      {{"--from", "1995-03-10", "--to", "1995-03-09"},
       "--from 1995-03-10 liegt nach --to 1995-03-09"},
      {{"--from", "01.01.00", "--to", "31.12.99"}, "--from 01.01.00 liegt nach --to 31.12.99"},
      {{"-g", "day", "--top", "2147483648"},
       "--top: 2147483648 ist zu groß (höchstens 999999999)"},
      {{"-g", "day", "--top", "0"}, "--top braucht eine Zahl ab 1: 0"},
      {{"--mask", "0"}, "--mask braucht eine Zahl von 1 bis 9: 0"},
      {{"--mask", "10"}, "--mask braucht eine Zahl von 1 bis 9: 10"},
      {{"--mask", "x"}, "--mask braucht eine Zahl von 1 bis 9: x"},
      {{"--mask", ""}, "Option --mask braucht einen Wert"},
      {{"--legacy", "--mask", "3"}, "--legacy zeigt die Nummern des Logs: ohne --mask"},
      {{"--format", "xml"}, "unbekanntes Format: xml (text, csv, json, jsonl, html, xlsx)"},
      {{"--group-by", "week"}, "unbekannte Gruppe: week (device, number, month, day)"},
      {{"--currency", "USD"}, "unbekannte Währung: USD (DM, EUR)"},
      {{"--unit-price", "-1"}, "ungültiger Betrag bei --unit-price: -1 (z. B. 0,06)"},
      {{"--markup", "10 %"}, "ungültiger Aufschlag bei --markup: 10 % (Prozent, z. B. 10)"},
      {{"--unit-price", "x", "--markup", "y"}, "ungültiger Betrag bei --unit-price: x (z. B. 0,06)"},
      {{"--from", "1995-02-30"}, "ungültiges Datum bei --from: 1995-02-30 (JJJJ-MM-TT oder tt.mm.jj)"},
      {{"--to", "tomorrow"}, "ungültiges Datum bei --to: tomorrow (JJJJ-MM-TT oder tt.mm.jj)"},
      {{"--month", "1995-13"}, "ungültiger Monat bei --month: 1995-13 (JJJJ-MM, last oder this)"},
      {{"--year", "95"}, "ungültiges Jahr bei --year: 95 (JJJJ, last oder this)"},
      {{"--year", "x", "--month", "y"}, "ungültiger Monat bei --month: y (JJJJ-MM, last oder this)"},
      {{"--to", "x", "--month", "y"}, "ungültiges Datum bei --to: x (JJJJ-MM-TT oder tt.mm.jj)"},
  };
  // Rows with two wrong values pin down which one is reported, as there is room for one message
  // only. The order of the words does not decide it: --year x --month y complains about --month,
  // though --year comes first.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.words.front());
    const ParsedCommandLine parsed = ParseReportCommandLine(c.words);
    EXPECT_EQ(parsed.action, Action::kUsage);
    EXPECT_EQ(parsed.text, c.message);
  }
}

TEST(ReportOptionsTest, EdgesThatStayValid) {
  // The limits themselves are valid: a range of one day, the highest --top, and 1 and 9 for
  // --mask. The size of --top is judged by value and not by digits, so thirteen digits that amount
  // to 5 pass. After -- even "--from=" is the name of a log.
  const std::vector<std::vector<std::string>> good = {
      {"--from", "1995-03-10", "--to", "1995-03-10"},
      {"-g", "day", "--top", "999999999"},
      {"-g", "day", "--top", "0000000000005"},
      {"--", "--from="},
      {"--mask", "1"},
      {"--mask=9", "-n", "0612"},
  };
  for (const auto& words : good) {
    SCOPED_TRACE(words.back());
    // The second parse runs only when the expectation fails, to show the message.
    EXPECT_EQ(ParseReportCommandLine(words).action, Action::kRun) << ParseReportCommandLine(words).text;
  }
}

TEST(ReportOptionsTest, HelpAndVersion) {
  for (const char* word : {"--help", "-h"}) {
    // Help wins over the mistake behind it: --format xml without it is a usage error.
    const ParsedCommandLine parsed = ParseReportCommandLine({word, "--format", "xml"});
    EXPECT_EQ(parsed.action, Action::kPrint);
    EXPECT_NE(parsed.text.find("Aufruf: kostbuch-report"), std::string::npos);
    EXPECT_NE(parsed.text.find("--skip-zero"), std::string::npos);
  }
  const ParsedCommandLine parsed = ParseReportCommandLine({"--version"});
  EXPECT_EQ(parsed.action, Action::kPrint);
  // The text brings its own line feed, which kReportVersion does not have.
  EXPECT_EQ(parsed.text, "kostbuch-report 0.01\n");
}

}  // namespace

namespace {

TEST(ReportOptionsTest, UnitPriceAndMarkupAreDecimals) {
  // Decimals are kept as whole numbers, with comma or point alike: 0,06 times 10000 is 600, and
  // 7,5 percent times 100 is 750. A missing price is -1, so it differs from a price of 0, whereas
  // a missing markup and a markup of 0 are the same. 1000,0001 and 1000,01 lie one step above 1000
  // and are refused.
  struct Case {
    std::vector<std::string> words;
    std::int64_t unitPrice;  // 1/10000; -2: a usage error
    std::int32_t markup;     // 1/100 %
  } cases[] = {
      {{}, -1, 0},
      {{"--unit-price", "0,06"}, 600, 0},
      {{"--unit-price=0.0575", "--markup", "10"}, 575, 1000},
      {{"--unit-price", "12"}, 120000, 0},
      {{"--markup", "7,5"}, -1, 750},
      {{"--markup", "0"}, -1, 0},
      {{"--unit-price", "0,00001"}, -2, 0},  // below a hundredth of a cent
      {{"--unit-price", "1,2,3"}, -2, 0},
      {{"--unit-price", "-1"}, -2, 0},
      {{"--unit-price", ","}, -2, 0},
      {{"--unit-price", "1000,0001"}, -2, 0},
      {{"--markup", "10 %"}, -2, 0},
      {{"--markup", "1000,01"}, -2, 0},
      {{"--legacy", "--unit-price", "0,06"}, -2, 0},
  };
  for (const Case& c : cases) {
    // The first row has no words, and back() must not be called on an empty vector.
    SCOPED_TRACE(c.words.empty() ? "" : c.words.back());
    const ParsedCommandLine parsed = ParseReportCommandLine(c.words);
    // -2 is a mark of this table and no value of the parser; after a usage error the options are
    // not looked at.
    if (c.unitPrice == -2) {
      EXPECT_EQ(parsed.action, Action::kUsage);
      continue;
    }
    ASSERT_EQ(parsed.action, Action::kRun) << parsed.text;
    EXPECT_EQ(parsed.options.unitPrice, c.unitPrice);
    EXPECT_EQ(parsed.options.markup, c.markup);
  }
}

}  // namespace
