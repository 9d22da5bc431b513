#ifndef KOSTBUCH_REPORT_SETTINGS_FILE_H_
#define KOSTBUCH_REPORT_SETTINGS_FILE_H_

#include <CLI/CLI.hpp>

#include <map>
#include <optional>
#include <string>
#include <string_view>

/// A settings file of kostbuch-report: INI lines "name = value" for the
/// long options (without "--"), "log = PATH" for the logs, lines
/// beginning with ";" or "#" comments, read with CLI11's own INI reader. A value given on the
/// command line wins over the file's. Every message names the file and
/// line ("PATH:LINE: ...", German).

/// The lines the file's values came from, by the name of the option they
/// filled ("--format", "LOG"); options the command line gave are absent.
using SettingsLines = std::map<std::string, int, std::less<>>;

/// Gives the options of `app`, already parsed from the command line, the
/// values of the file `path` with the text `text` that the command line
/// left empty. Returns the message of the first wrong line, if any.
std::optional<std::string> ApplySettings(CLI::App& app, std::string_view path, std::string_view text,
                                         SettingsLines& lines);

#endif  // KOSTBUCH_REPORT_SETTINGS_FILE_H_
