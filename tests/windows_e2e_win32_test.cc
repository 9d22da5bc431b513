// The program on Windows as a user there meets it: code page 850 names on
// the command line, the system's own error codes, whole exit codes.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "program_runner.h"

namespace {

// Builds the closing output expected when a file can't be opened. The path must be given as the
// program prints it, in capitals.
std::string Opening(const std::string& path, int code) {
  // 0x99 is Ö in code page 850. The literal is split there because a hex escape takes every hex
  // digit that follows, so the two f's would join it.
  return "\a\aFehler: " + std::to_string(code) + "\r\nFehler beim \x99" "ffnen von " +
         path + " ! Abbruch\r\nBitter weiter mit Taste...\r\n";
}

bool EndsWith(const std::string& text, const std::string& end) {
  // The size test comes first because the subtraction would wrap around for a text shorter than
  // the ending.
  return text.size() >= end.size() &&
         text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// 1000 doesn't fit in eight bits; cut to one byte it would arrive as 232.
TEST(WindowsEndToEndTest, ExitCodesAreNotCut) {
  const std::string dir = MakeTempDir();
  ProgramResult r = RunKostbuch({"/INIX.LOG"}, "", dir);
  EXPECT_EQ(r.exitCode, 1000);
  EXPECT_TRUE(EndsWith(r.output, "Datei NIX.LOG nicht vorhanden!\r\n"
                                 "Bitter weiter mit Taste...\r\n"))
      << r.output;
}

TEST(WindowsEndToEndTest, UmlautsOnTheCommandLineNameTheirFiles) {
  const std::string dir = MakeTempDir();
  // Made through the wide API as "Büro.log"; named on the command line in
  // code page 850 and lower case.
  std::wstring wideDir(dir.begin(), dir.end());
  HANDLE made = CreateFileW((wideDir + L"\\B\u00fcro.log").c_str(),
                            GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(made, INVALID_HANDLE_VALUE);
  // The handle was opened with share mode 0, so the program couldn't open the log while it stayed
  // open.
  CloseHandle(made);
  ProgramResult r = RunKostbuch({"/ib\x81ro.log", "/o\x84nderung.txt"}, "", dir);
  EXPECT_EQ(r.exitCode, 0) << r.output;
  // Only the ASCII letters are expected in capitals: ü stays 0x81 and doesn't become 0x9A.
  EXPECT_NE(r.output.find("Lese Daten aus Datei B\x81RO.LOG ...\r\n"),
            std::string::npos)
      << r.output;
  EXPECT_NE(r.output.find("Schreibe Statistik in Datei \x84NDERUNG.TXT\r\n"),
            std::string::npos)
      << r.output;
  // The wide lookup shows that byte 0x84 became a real ä in the file's name.
  EXPECT_NE(GetFileAttributesW((wideDir + L"\\\u00e4nderung.txt").c_str()),
            INVALID_FILE_ATTRIBUTES);
}

TEST(WindowsEndToEndTest, ADirectoryIsRefusedAsALog) {
  const std::string dir = MakeTempDir();
  CreateDirectoryA((dir + "\\Logs").c_str(), nullptr);
  ProgramResult r = RunKostbuch({"/ILOGS"}, "", dir);
  EXPECT_EQ(r.exitCode, ERROR_ACCESS_DENIED);
  EXPECT_TRUE(EndsWith(r.output, Opening("LOGS", ERROR_ACCESS_DENIED)))
      << r.output;
}

TEST(WindowsEndToEndTest, MissingDefaultLogBesideTheProgram) {
  const std::string dir = MakeTempDir();
  const std::string program = dir + "\\KB.EXE";
  // The fresh directory holds only the copied program, so no default log lies beside it.
  ASSERT_TRUE(CopyFileA(KostbuchPath().c_str(), program.c_str(), TRUE));
  ProgramResult r = RunProgram({program}, "", dir);
  std::string upper = dir + "\\";
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  EXPECT_EQ(r.exitCode, ERROR_FILE_NOT_FOUND);
  EXPECT_TRUE(EndsWith(r.output, Opening(upper + "TELEMAT.LOG",
                                         ERROR_FILE_NOT_FOUND)))
      << r.output;
}

TEST(WindowsEndToEndTest, MissingDirectoryForTheStatement) {
  const std::string dir = MakeTempDir();
  // The empty log exists, so the missing output directory is what fails.
  WriteFileBytes(dir + "\\LOG.LOG", "");
  ProgramResult r = RunKostbuch({"/ILOG.LOG", "/OFEHLT\\OUT.TXT"}, "", dir);
  EXPECT_EQ(r.exitCode, ERROR_PATH_NOT_FOUND);
  EXPECT_NE(r.output.find("\a\aFehler: 3\r\n"), std::string::npos) << r.output;
}

}  // namespace
