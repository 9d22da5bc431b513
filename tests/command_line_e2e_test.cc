// The command line as a user meets it: the built program, keys on standard
// input, the console bytes and the exit code compared exactly.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "kostbuch/path_text.h"
#include "program_runner.h"

namespace {


const std::string kHelp =
    "Aufruf: KOSTBUCH [Parameter]\r\n"
    "\r\n"
    "/IDatei   : Datei ist der Name des Logfiles, das ausgewertet\r\n"
    "            werden soll.\r\n"
    "            Bsp: /IF:\\TELEMAT\\TELEMAT.LOG\r\n"
    "/ODatei   : Schreibt den Einzelverbindungsnachweis in Datei\r\n"
    "            Bsp: /OF:\\TELEMAT\\EINZEL.LOG\r\n"
    "/DZ       : \x9a" "bergehe Eintr\x84ge mit Kosten = 0.00\r\n"
    "/?        : Diese Hilfe\r\n"
    "\r\n"
    "Ein Aufruf ohne Parameter liest TELEMAT.LOG und schreibt\r\n"
    "KOSTBUCH.TXT in das Verzeichnis, in dem sich KOSTBUCH.EXE befindet\r\n"
    "\r\n"
    "Weiter mit Taste...\r\n";

std::string Fatal(int code, const std::string& message) {
  return "\a\aFehler: " + std::to_string(code) + "\r\n" + message +
         "\r\nBitter weiter mit Taste...\r\n";
}

// The console of a run over a log without call lines that writes `out`.
std::string EmptyRun(const std::string& log, const std::string& out) {
  return "Lese Daten aus Datei " + log + " ...\r\n\r\nEnde einlesen\r\n\r\n" +
         "Schreibe Statistik in Datei " + out + "\r\n" +
         "Schreibe Ger\x84testatistik...\r\n\r\n" +
         "Schreibe Gesamtstatistik...\r\n\r\nFertig!\r\n" +
         "Weiter mit Taste...\r\n";
}

TEST(CommandLineTest, HelpAndRejectedParameters) {
  struct Case {
    std::vector<std::string> args;
    std::string bracket;  // empty: plain help, no rejection
    bool rejected;
  };
  const Case cases[] = {
      {{"/?"}, "", false},        {{"/?X"}, "", false},
      {{"/dz", "/?"}, "", false}, {{"/D"}, "D", true},
      {{"/DZX"}, "DZX", true},    {{"/X"}, "X", true},
      {{"FOO"}, "FOO", true},     {{"/"}, "", true},
      {{"/HELP"}, "HELP", true},  {{"/help", "/?"}, "HELP", true},
      {{"foo"}, "FOO", true},     {{"/dzx"}, "DZX", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0]);
    ProgramResult r = RunKostbuch(c.args, "k");
    std::string expected(kBanner);
    if (c.rejected) {
      expected += "Fehlerhafter Parameter:\a\r\n[" + c.bracket + "]\r\n\r\n";
    }
    expected += kHelp;
    EXPECT_EQ(r.output, expected);
    EXPECT_EQ(r.exitCode, 1);
  }
}

struct FilesTest : testing::Test {
  void SetUp() override {
    dir = MakeTempDir();
    upper = UpperCase(dir);
  }
  std::string dir;    // as the file system names it
  std::string upper;  // as the program shows it
};

TEST_F(FilesTest, MissingLogEndsBeforeAnythingIsWritten) {
  struct Case {
    std::vector<std::string> args;
    std::string shown;
  };
  const Case cases[] = {
      {{"/i" + dir + "/nix.log", "/?"}, upper + "/NIX.LOG"},
      {{"/I", dir + "/nix.log"}, ""},  // the path word is never looked at
      {{"/O" + dir + "/out.txt", "/I"}, ""},
  };
  for (const Case& c : cases) {
    ProgramResult r = RunKostbuch(c.args, "", dir);
    EXPECT_EQ(r.output,
              std::string(kBanner) + Fatal(1000, "Datei " + c.shown + " nicht vorhanden!"));
    EXPECT_EQ(r.exitCode, ShellExitCode(1000));
  }
  EXPECT_TRUE(std::filesystem::is_empty(dir));
}

TEST_F(FilesTest, OPathAsSeparateWordIsRejected) {
  ProgramResult r = RunKostbuch({"/O", "x.txt"}, "", dir);
  EXPECT_EQ(r.output,
            std::string(kBanner) + "Fehlerhafter Parameter:\a\r\n[X.TXT]\r\n\r\n" + kHelp);
  EXPECT_EQ(r.exitCode, 1);
}

TEST_F(FilesTest, OverwriteQuestion) {
  WriteFileBytes(dir + "/Telemat.Log", "");
  const std::string question = "Datei " + upper +
                               "/OUT.TXT schon vorhanden! \x9a"
                               "berschreiben (J/N)? : ";
  struct Case {
    std::string keys;
    std::string echo;
    bool replaced;
  };
  const Case cases[] = {
      {"xj", "X\bJ\b", true},
      {"n", "N\b", false},
      {"", "N\b", false},  // end of input answers N
      {"?jn", "?\bJ\b", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    WriteFileBytes(dir + "/out.txt", "old");
    ProgramResult r = RunKostbuch(
        {"/itelemat.log", "/o" + dir + "/out.txt"}, c.keys, dir);
    if (c.replaced) {
      EXPECT_EQ(r.output, std::string(kBanner) + question + c.echo + "\r\n" +
                              EmptyRun("TELEMAT.LOG", upper + "/OUT.TXT"));
      EXPECT_EQ(r.exitCode, 0);
      EXPECT_NE(ReadFileBytes(dir + "/out.txt"), "old");
    } else {
      EXPECT_EQ(r.output, std::string(kBanner) + question + c.echo + "\r\n" +
                              Fatal(1001, "Programm durch Benutzer abgebrochen!"));
      EXPECT_EQ(r.exitCode, ShellExitCode(1001));
      EXPECT_EQ(ReadFileBytes(dir + "/out.txt"), "old");
    }
  }
}

TEST_F(FilesTest, DefaultsLieBesideTheProgramAndMatchAnyCase) {
  // A copy of the program in a folder of mixed case, with its log in lower
  // case: the defaults are built upper-case and still find their files.
  const std::string bin = dir + "/Prog";
  std::filesystem::create_directory(bin);
  std::filesystem::copy_file(KostbuchPath(), bin + "/kostbuch");
  std::filesystem::permissions(bin + "/kostbuch",
                               std::filesystem::perms::owner_all);
  WriteFileBytes(bin + "/telemat.log", "");
  ProgramResult r = RunProgram({bin + "/kostbuch"}, "", dir);
  // The system reports the program's path in its own form.
  const std::string shown = UpperCase(SystemPathForm(bin + "/"));
  EXPECT_EQ(r.output, std::string(kBanner) + EmptyRun(shown + "TELEMAT.LOG",
                                         shown + "KOSTBUCH.TXT"));
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_TRUE(FileExistsOnDisk(bin + "/KOSTBUCH.TXT"));
}

TEST_F(FilesTest, WildcardsPassTheExistenceTest) {
  WriteFileBytes(dir + "/a.log", "");
  ProgramResult r = RunKostbuch({"/I*.LOG"}, "", dir);
  // The search finds a.log, but a pattern cannot be opened.
  const int code = SystemErrorCode(SystemError::kWildcardName);
  EXPECT_EQ(r.output,
            std::string(kBanner) + Fatal(code, "Fehler beim \x99" "ffnen von *.LOG ! Abbruch"));
  EXPECT_EQ(r.exitCode, ShellExitCode(code));
}

}  // namespace
