/*
 * Checks how settings files and the command line combine into the options of a report. Every test
 * runs ParseReportCommandLine with a SettingsSource that serves files from a map instead of the
 * disk, then looks at the resulting action, options or message. The tests cover which source wins,
 * which file is read, and the file and line an error names.
 */
#include "report/settings_file.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "report/options.h"

namespace {

using Action = ParsedCommandLine::Action;

// Settings files in memory, by path.
SettingsSource Files(std::map<std::string, std::string> files, std::string defaultPath = "home.ini") {
  // The map is captured by value, so the source can outlive the argument. A path that is not in
  // the map leaves SettingsRead at its default status, which stands for a file that does not
  // exist. "locked.ini" is unreadable whatever the map holds.
  return SettingsSource{std::move(defaultPath), [files](const std::string& path) {
                          SettingsRead read;
                          if (path == "locked.ini") {
                            read.status = SettingsRead::Status::kError;
                            read.text = "Keine Berechtigung";
                          } else if (const auto file = files.find(path); file != files.end()) {
                            read.status = SettingsRead::Status::kRead;
                            read.text = file->second;
                          }
                          return read;
                        }};
}

// Gathers what a reader could trip over: a byte order mark, CRLF line ends, a blank line, both
// comment signs, a quoted path with a space, a decimal comma, and a ";" inside a value that must
// not start a comment.
constexpr std::string_view kHousehold =
    "\xEF\xBB\xBF# Haushalt Meier\r\n"
    "log = /var/log/telemat.log.1.gz\r\n"
    "log = \"/var/log/telemat log\"\r\n"
    "currency = EUR\r\n"
    "\r\n"
    "; Preis je Einheit\r\n"
    "unit-price = 0,06\r\n"
    "title = Meier; Flur\r\n"
    "skip-zero = true\r\n";

TEST(ReportSettingsTest, FileGivesDefaultsAndCommandLineWins) {
  const SettingsSource source = Files({{"home.ini", std::string(kHousehold)}});
  ParsedCommandLine parsed = ParseReportCommandLine({}, kNoDay, source);
  ASSERT_EQ(parsed.action, Action::kRun) << parsed.text;
  EXPECT_EQ(parsed.options.logs,
            (std::vector<std::string>{"/var/log/telemat.log.1.gz", "/var/log/telemat log"}));
  EXPECT_TRUE(parsed.options.logsNamed);
  EXPECT_EQ(parsed.options.currency, Currency::kEUR);
  // A unit price is held in ten-thousandths: 0,06 becomes 600, and 0,12 below becomes 1200.
  EXPECT_EQ(parsed.options.unitPrice, 600);
  EXPECT_EQ(parsed.options.title, "Meier; Flur");
  EXPECT_TRUE(parsed.options.selection.skipZero);

  parsed = ParseReportCommandLine({"-c", "dm", "--unit-price=0,12", "--title", "X", "a.log"}, kNoDay,
                                  source);
  ASSERT_EQ(parsed.action, Action::kRun) << parsed.text;
  // The log given as a word replaces both logs of the file instead of joining them, because
  // ApplySettings passes over an option the command line has already filled.
  EXPECT_EQ(parsed.options.logs, std::vector<std::string>{"a.log"});
  EXPECT_EQ(parsed.options.currency, Currency::kDM);
  EXPECT_EQ(parsed.options.unitPrice, 1200);
  EXPECT_EQ(parsed.options.title, "X");
  // No word touched this option, so the file's value still holds beside the overridden ones.
  EXPECT_TRUE(parsed.options.selection.skipZero);
}

TEST(ReportSettingsTest, WhichFileIsRead) {
  const SettingsSource source =
      Files({{"home.ini", "currency = EUR\n"}, {"other.ini", "format = csv\n"}});
  struct Case {
    std::vector<std::string> words;
    std::string_view format;
    Currency currency;
  };
  // "other.ini" sets no currency, so DM in its rows shows that --config takes the place of the
  // default file and does not add to it.
  const Case cases[] = {
      {{"a.log"}, "text", Currency::kEUR},
      {{"--config", "other.ini", "a.log"}, "csv", Currency::kDM},
      {{"--config=other.ini", "a.log"}, "csv", Currency::kDM},
      {{"--no-config", "a.log"}, "text", Currency::kDM},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.words.front());
    const ParsedCommandLine parsed = ParseReportCommandLine(c.words, kNoDay, source);
    ASSERT_EQ(parsed.action, Action::kRun) << parsed.text;
    EXPECT_EQ(parsed.options.format->name, c.format);
    EXPECT_EQ(parsed.options.currency, c.currency);
  }
  // Without a file in its place the default is simply not there.
  const ParsedCommandLine none = ParseReportCommandLine({"a.log"}, kNoDay, Files({}));
  EXPECT_EQ(none.action, Action::kRun) << none.text;
}

TEST(ReportSettingsTest, WrongFilesNameFileAndLine) {
  struct Case {
    std::string text;
    std::vector<std::string> words;
    Action action;
    std::string message;
  };
  const Case cases[] = {
      {"currency = EUR\nfarbe = rot\n", {}, Action::kUsage, "home.ini:2: unbekannte Einstellung: farbe"},
      {"\n\ncurrency = YEN\n", {}, Action::kUsage, "home.ini:3: unbekannte Währung: YEN (DM, EUR)"},
      {"from = 1995-13-01\n", {}, Action::kUsage,
       "home.ini:1: ungültiges Datum bei --from: 1995-13-01 (JJJJ-MM-TT oder tt.mm.jj)"},
      {"unit-price = billig\n", {}, Action::kUsage,
       "home.ini:1: ungültiger Betrag bei --unit-price: billig (z. B. 0,06)"},
      {"strict = vielleicht\n", {}, Action::kUsage,
       "home.ini:1: ungültiger Wert bei strict: vielleicht (true oder false)"},
      {"title =\n", {}, Action::kUsage, "home.ini:1: title braucht einen Wert"},
      {"format = csv\nformat = json\n", {}, Action::kUsage, "home.ini:2: format steht schon in Zeile 1"},
      {"[report]\nformat = csv\n", {}, Action::kUsage, "home.ini:1: unbekannter Abschnitt: [report]"},
      {"report.format = csv\n", {}, Action::kUsage, "home.ini:1: unbekannte Einstellung: report.format = csv"},
      {"config = other.ini\n", {}, Action::kUsage, "home.ini:1: config gehört nicht in eine Einstellungsdatei"},
      {"help\n", {}, Action::kUsage, "home.ini:1: help gehört nicht in eine Einstellungsdatei"},
      // Two settings that do not go together: the one named is shown.
      {"# Steuerberater\nlegacy = true\n", {"-f", "csv"}, Action::kUsage,
       "home.ini:2: --legacy gilt nur für --format text in DM ohne --group-by"},
      // A wrong value on the command line is the command line's.
      {"currency = EUR\n", {"-c", "YEN"}, Action::kUsage, "unbekannte Währung: YEN (DM, EUR)"},
      // The file is not read when the command line names every value.
      {"currency = YEN\n", {"--no-config"}, Action::kRun, ""},
      {"", {"--config", "missing.ini"}, Action::kFail, "missing.ini: Einstellungsdatei nicht gefunden"},
      {"", {"--config", "locked.ini"}, Action::kFail, "locked.ini: Keine Berechtigung"},
      {"", {"--config", "a.ini", "--no-config"}, Action::kUsage,
       "--config und --no-config schließen einander aus"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Each text is put at the default path, so it is read unless the words of the case name
    // another file or --no-config.
    const ParsedCommandLine parsed = ParseReportCommandLine(c.words, kNoDay, Files({{"home.ini", c.text}}));
    EXPECT_EQ(parsed.action, c.action);
    // A case that runs has no message to compare.
    if (c.action != Action::kRun) {
      EXPECT_EQ(parsed.text, c.message);
    }
  }
}

}  // namespace
