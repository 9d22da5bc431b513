#include "report/options.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <optional>

#include "platform/cp850.h"
#include "report/dates.h"
#include "report/mask.h"
#include "report/settings_file.h"
#include "report/split.h"
#include "report/value_names.h"

namespace {

// The largest --top: nine digits.
constexpr std::size_t kMostTop = 999999999;

constexpr std::string_view kUsageLine = "Aufruf: kostbuch-report [OPTION]... [LOG]...";

constexpr std::string_view kDescription =
    "Liest TELEMAT-Logdateien (LOG; \"-\" oder keine: Standardeingabe, auch\n"
    "gzip-komprimiert), die älteste zuerst, und schreibt einen\n"
    "Einzelverbindungsnachweis.";

constexpr std::string_view kFooter =
    "DATUM ist JJJJ-MM-TT oder tt.mm.jj (69-99: 1969-1999, 00-68: 2000-2068).\n"
    "Exit-Status: 0 fertig (auch mit Warnungen), 1 --strict fand eine fehlerhafte\n"
    "Zeile, 2 falscher Aufruf oder eine Datei ist nicht les- oder schreibbar.\n"
    "Vorgaben stehen, wenn es die Datei gibt, in $XDG_CONFIG_HOME/kostbuch/report.ini\n"
    "(sonst ~/.config/kostbuch/report.ini, unter Windows %APPDATA%\\kostbuch\\report.ini),\n"
    "je Zeile eine lange Option ohne \"--\" oder \"log\": \"currency = EUR\", \"log = DATEI\".\n"
    "\n"
    "Beispiel: die Rechnungen der Mieter an den Geräten 21 bis 24 für den letzten\n"
    "Monat, in Euro zu 0,06 EUR je Einheit, eine Datei je Mieter (auch ohne Anrufe):\n"
    "  kostbuch-report --month last --split device,month --device 21,22,23,24 \\\n"
    "    --currency EUR --unit-price 0,06 -o 'rechnung-{month}-{device}-{name}.txt' TELEMAT.LOG";

// German words for the help text's fixed parts.
void GermanLabels(CLI::App& app) {
  auto formatter = std::make_shared<CLI::Formatter>();
  formatter->label("Usage", "Aufruf");
  formatter->label("OPTIONS", "OPTIONEN");
  formatter->label("Options", "Optionen");
  formatter->label("Positionals", "Argumente");
  formatter->label("REQUIRED", "NÖTIG");
  formatter->label("TEXT", "TEXT");
  formatter->label("Excludes", "schließt aus");
  formatter->label("Needs", "braucht");
  formatter->column_width(30);
  app.formatter(formatter);
}

// The words --group-by and --currency take, in any letter case.
template <typename T>
struct Named {
  std::string_view name;
  T value;
};

constexpr Named<GroupBy> kGroupKeys[] = {
    {"device", GroupBy::kDevice},
    {"number", GroupBy::kNumber},
    {"month", GroupBy::kMonth},
    {"day", GroupBy::kDay},
};

constexpr Named<Currency> kCurrencies[] = {
    {"DM", Currency::kDM},
    {"EUR", Currency::kEUR},
};
static_assert(std::ranges::all_of(kCurrencies,
                                  [](const Named<Currency>& c) { return c.name.size() <= kLongestCurrencyName; }),
              "kLongestCurrencyName bounds every currency's name");

template <typename T, std::size_t N>
std::optional<T> FromName(const Named<T> (&names)[N], std::string_view word) {
  const Named<T>* row = FindByName(std::span<const Named<T>>(names), word);
  if (row == nullptr) return std::nullopt;
  return row->value;
}

template <typename T, std::size_t N>
std::string_view NameOf(const Named<T> (&names)[N], T value) {
  for (const Named<T>& row : names)
    if (row.value == value) return row.name;
  return "";
}

// One field of every row, joined: "a, b, c", or "a, b oder c" with `last`.
template <typename Rows, typename Field>
std::string Join(const Rows& rows, Field field, std::string_view last = ", ") {
  std::string text;
  const std::size_t count = std::size(rows);
  for (std::size_t i = 0; i < count; ++i) {
    if (i > 0) text += i + 1 == count ? last : ", ";
    text += rows[i].*field;
  }
  return text;
}

ParsedCommandLine Usage(std::string text) {
  ParsedCommandLine parsed;
  parsed.action = ParsedCommandLine::Action::kUsage;
  parsed.text = std::move(text);
  return parsed;
}

ParsedCommandLine Fail(std::string text) {
  ParsedCommandLine parsed = Usage(std::move(text));
  parsed.action = ParsedCommandLine::Action::kFail;
  return parsed;
}

// The range of devices for the help and messages: "21-28", "21 bis 28".
std::string DeviceRange(std::string_view between) {
  return std::to_string(kFirstDevice) + std::string(between) + std::to_string(kLastDevice);
}

// "21,23" into the set of devices; false on any other word.
bool ParseDevices(std::string_view text, DeviceSet& devices) {
  static_assert(kFirstDevice >= 10 && kLastDevice <= 99, "device numbers have two digits");
  devices.reset();
  while (true) {
    const std::size_t comma = text.find(',');
    const std::string_view word = text.substr(0, comma);
    if (word.size() != 2 || word[0] < '0' || word[0] > '9' || word[1] < '0' || word[1] > '9')
      return false;
    const int device = (word[0] - '0') * 10 + (word[1] - '0');
    if (!IsTableDevice(device)) return false;
    devices.set(static_cast<std::size_t>(device - kFirstDevice));
    if (comma == std::string_view::npos) return true;
    text.remove_prefix(comma + 1);
  }
}

// A decimal "12", "0,06" or "0.0575" with at most `decimals` places behind
// the comma or point, in units of 10^-decimals; nothing for any other text
// or a value above `most`.
std::optional<std::int64_t> ParseDecimal(std::string_view text, int decimals, std::int64_t most) {
  std::int64_t value = 0;
  int places = -1;  // -1: no comma or point yet
  bool digits = false;
  for (const char c : text) {
    if ((c == ',' || c == '.') && places < 0) {
      places = 0;
      continue;
    }
    if (c < '0' || c > '9' || places == decimals) return std::nullopt;
    value = value * 10 + (c - '0');
    if (value > most) return std::nullopt;
    digits = true;
    if (places >= 0) ++places;
  }
  if (!digits) return std::nullopt;
  for (int i = places < 0 ? 0 : places; i < decimals; ++i) value *= 10;
  if (value > most) return std::nullopt;
  return value;
}

// The option a CLI11 error names, by its long name ("--from"); empty when
// it names none of the app's.
std::string OptionOfError(const CLI::App& app, std::string_view what) {
  for (const CLI::Option* option : app.get_options()) {
    const std::string name = option->get_name();
    if (!name.empty() && name[0] == '-' && what.starts_with(name)) return name;
  }
  return {};
}

// CLI11's errors in German; none of its English texts is shown.
std::string GermanParseError(const CLI::App& app, const CLI::ParseError& error) {
  const std::string option = OptionOfError(app, error.what());
  if (dynamic_cast<const CLI::ArgumentMismatch*>(&error) != nullptr && !option.empty())
    return "Option " + option + " braucht einen Wert";
  if (!option.empty()) return "ungültiger Wert bei Option " + option;
  return "ungültiger Aufruf";
}

// The long options that take no value, by name ("--strict").
bool IsFlag(const CLI::App& app, std::string_view name) {
  for (const CLI::Option* option : app.get_options())
    if (option->get_expected_max() == 0)
      for (const std::string& longName : option->get_lnames())
        if (name == "--" + longName) return true;
  return false;
}

// What CLI11 lets pass but the GNU form forbids: "--from=" (it would take
// the next word as the value) and a flag given a value ("--strict=0").
std::optional<std::string> CheckEqualsForms(const CLI::App& app,
                                            const std::vector<std::string>& words) {
  for (const std::string& word : words) {
    if (word == "--") break;
    const std::size_t equals = word.find('=');
    if (!word.starts_with("--") || equals == std::string::npos) continue;
    const std::string name = word.substr(0, equals);
    if (IsFlag(app, name)) return "Option " + name + " nimmt keinen Wert";
    if (equals + 1 == word.size()) return "Option " + name + " braucht einen Wert";
  }
  return std::nullopt;
}

// An option given with the empty text as its value ("--month ''"): a
// value that a script forgot to fill narrows nothing silently.
std::optional<std::string> CheckEmptyValues(const CLI::App& app) {
  for (const CLI::Option* option : app.get_options()) {
    if (option->get_expected_max() == 0 || option->get_positional() || option->count() == 0)
      continue;
    const std::vector<std::string>& results = option->results();
    if (!results.empty() && results.back().empty())
      return "Option " + option->get_name() + " braucht einen Wert";
  }
  return std::nullopt;
}

// The words of the command line as typed, before they are checked.
struct OptionWords {
  std::string from, to, month, year, devices, number, groupBy, top, output, unitPrice, markup, title,
      mask, split;
  std::string format{kReportFormats.front().name}, currency = "DM";
  std::string config, phoneBook;
  bool skipZero = false, legacy = false, strict = false, noConfig = false;
  std::vector<std::string> logs;
};

// The program's options, in the order the help lists them, bound to `w`.
// Their words are checked afterwards, with German messages.
void DeclareOptions(CLI::App& app, OptionWords& w) {
  app.footer(std::string(kFooter));
  app.option_defaults()->group("Optionen");
  // As GNU tools do, an option given twice takes its last value.
  app.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  app.set_help_flag("-h,--help", "diese Hilfe zeigen und beenden");
  app.set_version_flag("-V,--version", std::string(kReportVersion),
                       "Versionsangabe zeigen und beenden");
  app.add_option("--from", w.from, "nur Anrufe ab DATUM (einschließlich)")->option_text("DATUM");
  app.add_option("--to", w.to, "nur Anrufe bis DATUM (einschließlich)")->option_text("DATUM");
  app.add_option("-m,--month", w.month,
                 "nur Anrufe im Monat JJJJ-MM, im letzten (last) oder in diesem (this)")
      ->option_text("JJJJ-MM|last|this");
  app.add_option("-y,--year", w.year, "nur Anrufe im Jahr JJJJ, im letzten (last) oder in diesem (this)")
      ->option_text("JJJJ|last|this");
  app.add_option("--title", w.title, "TEXT als Titel statt \"Einzelverbindungsnachweis\"")
      ->option_text("TEXT");
  app.add_option("-d,--device", w.devices,
                 "nur diese Geräte (" + DeviceRange("-") + ", mit Komma getrennt)")
      ->option_text("N[,N...]");
  app.add_option("-n,--number", w.number, "nur gewählte Nummern, die so beginnen")
      ->option_text("ANFANG");
  app.add_option("--mask", w.mask,
                 "die letzten N Ziffern jeder gewählten Nummer als x zeigen (N von " +
                     std::to_string(kFewestMasked) + " bis " + std::to_string(kMostMasked) +
                     "; --number wählt weiter nach der ganzen Nummer)")
      ->option_text("N");
  app.add_flag("-z,--skip-zero", w.skipZero, "Anrufe mit Kosten 0.00 weglassen");
  app.add_option("-f,--format", w.format, Join(kReportFormats, &ReportFormat::help, " oder "))
      ->option_text("FORMAT");
  app.add_option("-g,--group-by", w.groupBy,
                 "eine Zeile je Gruppe statt je Anruf: " +
                     Join(kGroupKeys, &Named<GroupBy>::name, " oder ") +
                     "; zwei davon mit Komma (device,month): eine Zeile je Paar")
      ->option_text("GRUPPE[,GRUPPE]");
  app.add_option("-t,--top", w.top, "nur die N teuersten Gruppen (mit --group-by)")
      ->option_text("N");
  app.add_option("-c,--currency", w.currency, "Beträge in DM (Vorgabe) oder EUR (1 EUR = 1,95583 DM)")
      ->option_text("DM|EUR");
  app.add_option("--unit-price", w.unitPrice,
                 "jeden Anruf mit Einheiten mal BETRAG berechnen statt mit seinen Kosten im Log "
                 "(BETRAG in der Währung des Berichts, z. B. 0,06)")
      ->option_text("BETRAG");
  app.add_option("--markup", w.markup, "PROZENT auf den Betrag jedes Anrufs aufschlagen (z. B. 10)")
      ->option_text("PROZENT");
  app.add_flag("--legacy", w.legacy,
               "Text wie KOSTBUCH.TXT: Codepage 850, Zeilenende CR LF (nur --format text, DM)");
  app.add_flag("-s,--strict", w.strict, "die erste fehlerhafte Zeile beendet den Lauf (Exit-Status 1)");
  app.add_option("-o,--output", w.output,
                 "in DATEI schreiben statt auf die Standardausgabe (mit --split: Vorlage der Dateinamen)")
      ->option_text("DATEI");
  app.add_option("--phonebook", w.phoneBook,
                 "die Gesprächspartner nach DATEI benennen (CSV \"Nummer,Name\", UTF-8; "
                 "\"0621*\" benennt alle Nummern, die so beginnen)")
      ->option_text("DATEI");
  app.add_option("--split", w.split,
                 "einen Bericht je Gerät, je Monat oder je Gerät und Monat in eine eigene Datei "
                 "schreiben, benannt nach -o mit {device}, {name} und {month} (JJJJ-MM)")
      ->option_text("device|month|device,month");
  app.add_option("--config", w.config, "Vorgaben der Optionen aus DATEI lesen (siehe unten)")
      ->option_text("DATEI")
      ->configurable(false);
  app.add_flag("--no-config", w.noConfig, "keine Einstellungsdatei lesen")->configurable(false);
  // "log = PATH" in a settings file names a log.
  app.add_option("LOG", w.logs, "Logdateien")->option_text(" ")->ignore_case();

  // Unknown words are reported in German, by the word itself. CLI11 files
  // the "--" that ends the options among them too.
  app.allow_extras();
}

// A usage message and the option it is about; empty when the words were
// right.
struct Message {
  Message() = default;
  Message(std::string_view about, std::string message) : option(about), text(std::move(message)) {}
  bool empty() const { return text.empty(); }
  std::string option;  // "--format"
  std::string text;
};

// The message for a word that names no row of `rows`, with the names there
// are: "unbekannte Gruppe: x (device, number, month, day)".
template <typename Rows, typename Field>
Message UnknownName(std::string_view option, std::string_view what, const std::string& word,
                    const Rows& rows, Field name) {
  return Message(option, std::string(what) + ": " + word + " (" + Join(rows, name) + ")");
}

// The options that take an amount: places behind the comma, the largest
// value in those places, and the message for a word that is none.
struct AmountWord {
  std::string OptionWords::*word;
  std::string_view option;
  int places;
  std::int64_t most;
  std::string_view wrong;
  std::string_view example;
  void (*store)(ReportOptions& options, std::int64_t value);
};

const AmountWord kAmountWords[] = {
    // Up to a hundredth of a cent, up to 1000 a unit.
    {&OptionWords::unitPrice, "--unit-price", 4, 10'000'000, "ungültiger Betrag", "z. B. 0,06",
     [](ReportOptions& options, std::int64_t value) { options.unitPrice = value; }},
    // Up to a hundredth of a percent, up to 1000 %.
    {&OptionWords::markup, "--markup", 2, 100'000, "ungültiger Aufschlag", "Prozent, z. B. 10",
     [](ReportOptions& options, std::int64_t value) {
       options.markup = static_cast<std::int32_t>(value);
     }},
};

// The options that take a day, and the end of the range each sets.
struct DayWord {
  std::string OptionWords::*word;
  std::string_view option;
  int Selection::*day;
};

const DayWord kDayWords[] = {
    {&OptionWords::from, "--from", &Selection::firstDay},
    {&OptionWords::to, "--to", &Selection::lastDay},
};

// The options that take a month or a year, which narrow the range of days.
struct PeriodWord {
  std::string OptionWords::*word;
  std::string_view option;
  std::string_view wrong;
  std::string_view forms;
  std::optional<DayRange> (*parse)(std::string_view text, int today);
};

const PeriodWord kPeriodWords[] = {
    {&OptionWords::month, "--month", "ungültiger Monat", "JJJJ-MM, last oder this", ParseMonthOption},
    {&OptionWords::year, "--year", "ungültiges Jahr", "JJJJ, last oder this", ParseYearOption},
};

// "ungültiger Monat bei --month: 1995-13 (JJJJ-MM, last oder this)".
Message WrongWord(std::string_view option, std::string_view wrong, const std::string& word,
                  std::string_view forms) {
  return Message(option, std::string(wrong) + " bei " + std::string(option) + ": " + word + " (" +
                             std::string(forms) + ")");
}

// The words of the report's form: format, grouping, currency and costs.
Message TakeReportWords(const OptionWords& w, ReportOptions& options) {
  options.format = FindReportFormat(w.format);
  if (options.format == nullptr)
    return UnknownName("--format", "unbekanntes Format", w.format, kReportFormats, &ReportFormat::name);

  if (!w.groupBy.empty()) {
    // One key, or two different ones with a comma between.
    const std::size_t comma = w.groupBy.find(',');
    std::vector<std::string> keys = {w.groupBy.substr(0, comma)};
    if (comma != std::string::npos) keys.push_back(w.groupBy.substr(comma + 1));
    std::vector<GroupBy> values;
    for (const std::string& key : keys) {
      const std::optional<GroupBy> value = FromName(kGroupKeys, key);
      if (!value) return UnknownName("--group-by", "unbekannte Gruppe", key, kGroupKeys, &Named<GroupBy>::name);
      values.push_back(*value);
    }
    options.groupBy = values.front();
    if (values.size() == 2) {
      if (values[1] == values[0]) return Message("--group-by", "zweimal dieselbe Gruppe: " + w.groupBy);
      options.groupBy2 = values[1];
    }
  }
  if (!w.top.empty()) {
    const std::string& top = w.top;
    const bool digits = std::all_of(top.begin(), top.end(), [](char c) { return c >= '0' && c <= '9'; });
    const std::size_t first = top.find_first_not_of('0');
    if (!digits || first == std::string::npos) return Message("--top", "--top braucht eine Zahl ab 1: " + top);
    if (top.size() - first > 9)
      return Message("--top", "--top: " + top + " ist zu groß (höchstens " + std::to_string(kMostTop) + ")");
    const std::size_t n = std::stoul(top);
    if (options.groupBy == GroupBy::kNone) return Message("--top", "--top gilt nur mit --group-by");
    options.top = n;
  }

  const std::optional<Currency> currencyValue = FromName(kCurrencies, w.currency);
  if (!currencyValue)
    return UnknownName("--currency", "unbekannte Währung", w.currency, kCurrencies, &Named<Currency>::name);
  options.currency = *currencyValue;

  for (const AmountWord& amount : kAmountWords) {
    const std::string& word = w.*amount.word;
    if (word.empty()) continue;
    const std::optional<std::int64_t> value = ParseDecimal(word, amount.places, amount.most);
    if (!value) return WrongWord(amount.option, amount.wrong, word, amount.example);
    amount.store(options, *value);
  }
  if (options.format->needsFile && w.output.empty())
    return Message("--format", "--format " + std::string(options.format->name) +
                                   " schreibt eine Datei: mit -o DATEI");
  if (w.legacy && (options.unitPrice >= 0 || options.markup != 0))
    return Message("--legacy", "--legacy zeigt die Kosten des Logs: ohne --unit-price und --markup");
  if (!w.mask.empty()) {
    const std::string& mask = w.mask;
    if (mask.size() != 1 || mask[0] < '0' + kFewestMasked || mask[0] > '0' + kMostMasked)
      return Message("--mask", "--mask braucht eine Zahl von " + std::to_string(kFewestMasked) + " bis " +
                     std::to_string(kMostMasked) + ": " + mask);
    options.mask = mask[0] - '0';
    if (w.legacy) return Message("--legacy", "--legacy zeigt die Nummern des Logs: ohne --mask");
  }

  // --legacy is the default format's old form: the console program's statement.
  const ReportFormat& legacyFormat = kReportFormats.front();
  if (w.legacy && (options.format != &legacyFormat || options.groupBy != GroupBy::kNone ||
                 options.currency != Currency::kDM))
    return Message("--legacy", "--legacy gilt nur für --format " + std::string(legacyFormat.name) +
                   " in DM ohne --group-by");
  return {};
}

// The words that select calls; "last" and "this" count from `today`.
Message TakeSelectionWords(const OptionWords& w, int today, Selection& selection) {
  selection.skipZero = w.skipZero;
  for (const DayWord& dayWord : kDayWords) {
    const std::string& word = w.*dayWord.word;
    if (word.empty()) continue;
    const std::optional<int> day = ParseDateOption(word);
    if (!day) return WrongWord(dayWord.option, "ungültiges Datum", word, "JJJJ-MM-TT oder tt.mm.jj");
    selection.*dayWord.day = *day;
    selection.datesLimited = true;
  }
  if (!w.from.empty() && !w.to.empty() && selection.firstDay > selection.lastDay)
    return Message("--to", "--from " + w.from + " liegt nach --to " + w.to);
  for (const PeriodWord& period : kPeriodWords) {
    const std::string& word = w.*period.word;
    if (word.empty()) continue;
    const std::optional<DayRange> range = period.parse(word, today);
    if (!range) return WrongWord(period.option, period.wrong, word, period.forms);
    selection.firstDay = std::max(selection.firstDay, range->first);
    selection.lastDay = std::min(selection.lastDay, range->last);
    selection.datesLimited = true;
  }
  if (!w.devices.empty() && !ParseDevices(w.devices, selection.devices))
    return WrongWord("--device", "ungültige Geräte", w.devices, DeviceRange(" bis ") + ", mit Komma getrennt");
  if (!w.number.empty()) {
    const std::optional<std::string> prefix = Cp850FromUtf8(w.number);
    // A prefix that code page 850 cannot hold is kept as typed: it matches
    // no number of the log.
    selection.numberPrefix = prefix ? *prefix : w.number;
  }
  return {};
}

}  // namespace

std::string_view GroupByName(GroupBy groupBy) { return NameOf(kGroupKeys, groupBy); }

std::string_view CurrencyName(Currency currency) { return NameOf(kCurrencies, currency); }

// How the dates were chosen: the head of the report names a month or a
// year when that alone chose them.
PeriodKind PeriodOf(const OptionWords& w) {
  const int dateOptions = !w.from.empty() + !w.to.empty() + !w.month.empty() + !w.year.empty();
  if (dateOptions == 1 && !w.month.empty()) return PeriodKind::kMonth;
  if (dateOptions == 1 && !w.year.empty()) return PeriodKind::kYear;
  return dateOptions == 0 ? PeriodKind::kNone : PeriodKind::kRange;
}

ParsedCommandLine ParseReportCommandLine(const std::vector<std::string>& words, int today,
                                         const SettingsSource& settings) {
  CLI::App app{std::string(kDescription), "kostbuch-report"};
  GermanLabels(app);
  OptionWords w;
  DeclareOptions(app, w);

  if (const std::optional<std::string> wrong = CheckEqualsForms(app, words)) return Usage(*wrong);
  std::vector<std::string> reversed(words.rbegin(), words.rend());
  try {
    app.parse(reversed);
  } catch (const CLI::CallForHelp&) {
    ParsedCommandLine parsed;
    parsed.action = ParsedCommandLine::Action::kPrint;
    parsed.text = app.help();
    return parsed;
  } catch (const CLI::CallForVersion&) {
    ParsedCommandLine parsed;
    parsed.action = ParsedCommandLine::Action::kPrint;
    parsed.text = std::string(kReportVersion) + "\n";
    return parsed;
  } catch (const CLI::ParseError& error) {
    return Usage(GermanParseError(app, error));
  }
  if (const std::optional<std::string> empty = CheckEmptyValues(app)) return Usage(*empty);
  for (const std::string& extra : app.remaining())
    if (extra != "--") return Usage("unbekannte Option: " + extra);

  // The settings file fills what the command line left out.
  if (w.noConfig && !w.config.empty()) return Usage("--config und --no-config schließen einander aus");
  std::string settingsPath = w.config;
  if (settingsPath.empty() && !w.noConfig) settingsPath = settings.defaultPath;
  SettingsLines settingsLines;
  if (!settingsPath.empty() && settings.read) {
    const SettingsRead read = settings.read(settingsPath);
    if (read.status == SettingsRead::Status::kError) return Fail(settingsPath + ": " + read.text);
    // Only a file named by --config must exist.
    if (read.status == SettingsRead::Status::kMissing && !w.config.empty())
      return Fail(settingsPath + ": Einstellungsdatei nicht gefunden");
    if (read.status == SettingsRead::Status::kRead) {
      if (const std::optional<std::string> wrong = ApplySettings(app, settingsPath, read.text, settingsLines))
        return Usage(*wrong);
    }
  }
  // A wrong value from the file is shown at its line.
  const auto usage = [&](const Message& message) {
    const auto line = settingsLines.find(message.option);
    if (line == settingsLines.end()) return Usage(message.text);
    return Usage(settingsPath + ":" + std::to_string(line->second) + ": " + message.text);
  };

  ParsedCommandLine parsed;
  ReportOptions& options = parsed.options;
  options.logs = w.logs.empty() ? std::vector<std::string>{"-"} : w.logs;
  options.logsNamed = !w.logs.empty();
  options.outputPath = w.output;
  options.legacy = w.legacy;
  options.strict = w.strict;
  if (Message message = TakeReportWords(w, options); !message.empty()) return usage(message);
  if (Message message = TakeSelectionWords(w, today, options.selection); !message.empty())
    return usage(message);
  options.period = PeriodOf(w);
  options.title = w.title;
  options.phoneBook = w.phoneBook;
  if (!w.split.empty()) {
    const std::optional<SplitBy> split = SplitByName(w.split);
    if (!split)
      return usage(Message("--split", "unbekannte Aufteilung bei --split: " + w.split +
                                          " (device, month, device,month)"));
    if (w.legacy) return usage(Message("--split", "--legacy gilt nicht mit --split"));
    if (w.output.empty())
      return usage(Message("--split", "--split braucht -o VORLAGE, z. B. -o 'rechnung-{device}-{month}.txt'"));
    if (std::string message = CheckSplitTemplate(*split, w.output); !message.empty())
      return usage(Message("--output", std::move(message)));
    options.split = *split;
  }
  options.today = today;
  return parsed;
}
