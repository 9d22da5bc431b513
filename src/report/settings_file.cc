#include "report/settings_file.h"

#include <sstream>
#include <utility>
#include <vector>

namespace {

// The INI reader of CLI11, for one line at a time. A value is never split
// into a list: "0,06" is a price and "Familie Meier" one title, so several
// logs are given on several "log" lines. A value keeps every character,
// ";" too: only whole lines are comments. No value holds \x01 to \x04.
class LineReader : public CLI::ConfigINI {
 public:
  LineReader() {
    arrayBounds('\x01', '\x02');
    arrayDelimiter('\x03');
    comment('\x04');
  }
};

// Hands CLI11 the items already read, so that every item is applied on
// its own and an error belongs to its line.
class PreparedItems : public CLI::ConfigINI {
 public:
  std::vector<CLI::ConfigItem> from_config(std::istream&) const override {
    return std::exchange(items_, {});
  }
  void Prepare(CLI::ConfigItem item) { items_ = {std::move(item)}; }

 private:
  mutable std::vector<CLI::ConfigItem> items_;
};

struct Entry {
  CLI::ConfigItem item;
  CLI::Option* option = nullptr;
  int line = 0;
};

std::string_view Trimmed(std::string_view text) {
  constexpr std::string_view kSpace = " \t\r\v\f";
  const std::size_t first = text.find_first_not_of(kSpace);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(kSpace) - first + 1);
}

// The option an item names, looked up as CLI11 does: "format", a letter
// "f", or the name of the logs.
CLI::Option* OptionNamed(CLI::App& app, const std::string& name) {
  CLI::Option* option = app.get_option_no_throw("--" + name);
  if (option == nullptr && name.size() == 1) option = app.get_option_no_throw("-" + name);
  if (option == nullptr) option = app.get_option_no_throw(name);
  return option;
}

bool IsFlag(const CLI::Option& option) { return option.get_expected_min() == 0; }

}  // namespace

std::optional<std::string> ApplySettings(CLI::App& app, std::string_view path, std::string_view text,
                                         SettingsLines& lines) {
  const auto at = [&](int line, const std::string& message) {
    return std::string(path) + ":" + std::to_string(line) + ": " + message;
  };
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);

  // The lines into items; a name on several lines gathers its values in
  // the first, as CLI11 does for neighbouring lines.
  const LineReader reader;
  std::vector<Entry> entries;
  int number = 0;
  while (!text.empty()) {
    ++number;
    const std::size_t end = text.find('\n');
    const std::string_view line = Trimmed(text.substr(0, end));
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    if (line.empty() || line.front() == ';' || line.front() == '#') continue;
    if (line.front() == '[') {
      // One program's settings: only the section CLI11 takes as none.
      if (line.size() > 2 && line.back() == ']' && CLI::detail::to_lower(std::string(line)) == "[default]")
        continue;
      return at(number, "unbekannter Abschnitt: " + std::string(line));
    }
    std::istringstream stream{std::string(line)};
    std::vector<CLI::ConfigItem> items = reader.from_config(stream);
    if (items.size() != 1 || !items.front().parents.empty())
      return at(number, "unbekannte Einstellung: " + std::string(line));
    CLI::ConfigItem& item = items.front();
    CLI::Option* option = OptionNamed(app, item.name);
    if (option == nullptr) return at(number, "unbekannte Einstellung: " + item.name);
    if (!option->get_configurable())
      return at(number, item.name + " gehört nicht in eine Einstellungsdatei");
    if (!IsFlag(*option) && (item.inputs.empty() || item.inputs.front().empty()))
      return at(number, item.name + " braucht einen Wert");
    Entry* earlier = nullptr;
    for (Entry& entry : entries)
      if (entry.option == option) earlier = &entry;
    if (earlier != nullptr) {
      // Only the logs take several values; a setting given twice would
      // leave one of them unread.
      if (option->get_items_expected_max() <= 1)
        return at(number, item.name + " steht schon in Zeile " + std::to_string(earlier->line));
      earlier->item.inputs.insert(earlier->item.inputs.end(), item.inputs.begin(), item.inputs.end());
      continue;
    }
    entries.push_back(Entry{std::move(item), option, number});
  }

  // Each item through CLI11's own handling of configuration; an option the
  // command line gave keeps its value there.
  const auto prepared = std::make_shared<PreparedItems>();
  app.config_formatter(prepared);
  app.allow_config_extras(CLI::config_extras_mode::error);
  for (Entry& entry : entries) {
    if (entry.option->count() > 0) continue;
    const std::string name = entry.item.name;
    const std::string value = entry.item.inputs.empty() ? std::string() : entry.item.inputs.front();
    prepared->Prepare(std::move(entry.item));
    std::istringstream none;
    try {
      app.parse_from_stream(none);
    } catch (const CLI::Error&) {
      if (IsFlag(*entry.option)) return at(entry.line, "ungültiger Wert bei " + name + ": " + value + " (true oder false)");
      return at(entry.line, "ungültiger Wert bei " + name + ": " + value);
    }
    lines.emplace(entry.option->get_name(), entry.line);
  }
  return std::nullopt;
}
