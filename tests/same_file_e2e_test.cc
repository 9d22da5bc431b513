// The log named as its own statement, in every form a user may hit on: the
// run ends before the overwrite question and before reading, and the log
// stays as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "program_runner.h"
#include "kostbuch/path_text.h"

namespace {

const std::string kLog =
    "15.03.95 14:22:10   21 'Telefon Flur' '0123456789', 3 Einheiten, 0,36, "
    "Dauer 00:02:15 Gespr\x84" "chsende\r\n";

std::string SameFileEnd(const std::string& statementPath) {
  return "\a\aFehler: 1003\r\nLogdatei und Statistikdatei sind dieselbe Datei: " +
         statementPath + " ! Abbruch\r\nBitter weiter mit Taste...\r\n";
}

TEST(SameFileTest, LogNamedAsItsOwnStatementEndsTheRunAtOnce) {
  struct Case {
    std::string form;
    std::vector<std::string> args;  // "<dir>" stands for the test's folder
    std::string shown;              // the statement path in the message
    // Makes the second name of the log; false where the system has none.
    std::function<bool(const std::string& dir)> make = [](const std::string&) {
      return true;
    };
  };
  const Case cases[] = {
      {"same path", {"/Itelemat.log", "/Otelemat.log"}, "TELEMAT.LOG"},
      {"case variant", {"/Itelemat.log", "/OTeleMat.LOG"}, "TELEMAT.LOG"},
      {"/O before /I", {"/Otelemat.log", "/Itelemat.log"}, "TELEMAT.LOG"},
      {"whole path", {"/Itelemat.log", "/O<dir>/telemat.log"}, "<DIR>/TELEMAT.LOG"},
      {"hard link",
       {"/Itelemat.log", "/Ozweit.log"},
       "ZWEIT.LOG",
       [](const std::string& dir) {
         std::filesystem::create_hard_link(dir + "/telemat.log", dir + "/zweit.log");
         return true;
       }},
      {"symbolic link",
       {"/Itelemat.log", "/Overweis.txt"},
       "VERWEIS.TXT",
       [](const std::string& dir) {
         std::error_code error;
         std::filesystem::create_symlink("telemat.log", dir + "/verweis.txt", error);
         return !error;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.form);
    const std::string dir = MakeTempDir();
    WriteFileBytes(dir + "/telemat.log", kLog);
    if (!c.make(dir)) {
      std::cout << "no " << c.form << " on this system\n";
      continue;
    }
    std::vector<std::string> args;
    for (std::string arg : c.args) {
      if (arg.ends_with("<dir>/telemat.log")) arg = arg.substr(0, 2) + dir + "/telemat.log";
      args.push_back(arg);
    }
    std::string shown = c.shown;
    if (shown.starts_with("<DIR>")) shown = UpperCase(dir) + shown.substr(5);
    // "J" would answer an overwrite question, were one asked.
    const ProgramResult r = RunKostbuch(args, "J", dir);
    EXPECT_EQ(r.output, std::string(kBanner) + SameFileEnd(shown));
    EXPECT_EQ(r.exitCode, ShellExitCode(1003));
    EXPECT_EQ(ReadFileBytes(dir + "/telemat.log"), kLog);
  }
}

TEST(SameFileTest, LogAtTheDefaultStatementPathBesideTheProgram) {
  // No /O, so no question would come: the statement would silently replace
  // the log.
  const std::string dir = MakeTempDir();
  const std::string bin = dir + "/Prog";
  std::filesystem::create_directory(bin);
  std::filesystem::copy_file(KostbuchPath(), bin + "/kostbuch");
  std::filesystem::permissions(bin + "/kostbuch", std::filesystem::perms::owner_all);
  WriteFileBytes(bin + "/kostbuch.txt", kLog);
  const ProgramResult r =
      RunProgram({bin + "/kostbuch", "/I" + bin + "/kostbuch.txt"}, "", dir);
  const std::string shown = UpperCase(SystemPathForm(bin + "/"));
  EXPECT_EQ(r.output, std::string(kBanner) + SameFileEnd(shown + "KOSTBUCH.TXT"));
  EXPECT_EQ(r.exitCode, ShellExitCode(1003));
  EXPECT_EQ(ReadFileBytes(bin + "/kostbuch.txt"), kLog);
}

TEST(SameFileTest, MessageIsCutTo255Characters) {
  const std::string dir = MakeTempDir();
  const std::string name(200, 'a');
  WriteFileBytes(dir + "/" + name, kLog);
  const ProgramResult r = RunKostbuch({"/I" + name, "/O" + name}, "J", dir);
  const std::string message =
      ("Logdatei und Statistikdatei sind dieselbe Datei: " + UpperCase(name) +
       " ! Abbruch")
          .substr(0, 255);
  EXPECT_EQ(r.output, std::string(kBanner) + "\a\aFehler: 1003\r\n" + message +
                          "\r\nBitter weiter mit Taste...\r\n");
  EXPECT_EQ(r.exitCode, ShellExitCode(1003));
}

}  // namespace
