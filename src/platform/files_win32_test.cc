/*
 * Tests the Windows side against the real system: file functions, path lookup, key waits and the
 * command line. Files are made in temporary directories and reached through code page 850 paths in
 * other spellings. The key tests swap the standard input handle of the whole process and put it
 * back before they check their results, so that a failed check cannot leave it changed.
 */
#include "platform/files.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cctype>
#include <string>

#include "platform/command_line.h"
#include "platform/keys.h"
#include "platform/paths.h"
#include "program_runner.h"

namespace {

std::string ReadAll(FileHandle file) {
  std::string bytes;
  // A small buffer forces several reads: ten bytes come as 7, then 3, then 0 for the end.
  char buffer[7];
  for (;;) {
    ReadResult r = ReadFromFile(file, buffer, sizeof buffer);
    EXPECT_EQ(r.error, 0);
    // EXPECT_EQ does not leave the function, so an error has to end the loop here as well.
    if (r.bytes == 0 || r.error != 0) return bytes;
    bytes.append(buffer, r.bytes);
  }
}

TEST(FilesWin32Test, SystemCodesForMissingFileDirectoryAndDenied) {
  const std::string dir = MakeTempDir();
  FileHandle file;
  // The system tells a missing file in an existing directory from a directory missing on the way,
  // and both codes come through unchanged.
  EXPECT_EQ(OpenForReading(dir + "\\NIX.LOG", file), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(OpenForReading(dir + "\\NIX\\X.LOG", file), ERROR_PATH_NOT_FOUND);
  // A directory is no log: Windows itself refuses to open it so.
  EXPECT_EQ(OpenForReading(dir, file), ERROR_ACCESS_DENIED);
  EXPECT_EQ(CreateForWriting(dir + "\\NIX\\X.TXT", file), ERROR_PATH_NOT_FOUND);
  // No open succeeded, so the handle still has its initial value.
  EXPECT_EQ(file.value, -1);
}

TEST(FilesWin32Test, PathsAre850AndMatchAnyCase) {
  const std::string dir = MakeTempDir();
  // "Büro.log" as the system names it, opened by its upper-case 850 form.
  std::wstring wideDir(dir.begin(), dir.end());
  HANDLE made = CreateFileW((wideDir + L"\\B\u00fcro.log").c_str(),
                            GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(made, INVALID_HANDLE_VALUE);
  DWORD written = 0;
  WriteFile(made, "Zeile\r\n", 7, &written, nullptr);
  // The file was made with share mode 0, so it cannot be opened again for reading until this
  // handle is closed.
  CloseHandle(made);

  FileHandle file;
  // In code page 850, 0x9a is "Ü" and 0x81 is "ü", so both spellings reach the file made as
  // "Büro.log".
  ASSERT_EQ(OpenForReading(dir + "\\B\x9aRO.LOG", file), 0);
  EXPECT_EQ(ReadAll(file), "Zeile\r\n");
  EXPECT_EQ(CloseFile(file), 0);
  EXPECT_EQ(file.value, -1);
  EXPECT_TRUE(PathExists(dir + "\\b\x81ro.LOG"));
  // The question mark stands for the single character "ü". A plain "A" in its place must not
  // match.
  EXPECT_TRUE(PathExists(dir + "\\B?RO.*"));
  EXPECT_FALSE(PathExists(dir + "\\BARO.LOG"));
}

TEST(FilesWin32Test, CreateReplacesAndWritesExactBytes) {
  const std::string dir = MakeTempDir();
  const std::string path = dir + "\\OUT.TXT";
  // Longer than the 8 bytes written below, so anything left of the old contents would show up.
  WriteFileBytes(path, "old contents that are longer");
  FileHandle file;
  ASSERT_EQ(CreateForWriting(path, file), 0);
  // A lone line feed, a CR LF pair and 0x1a must arrive unchanged, which a stream in text mode
  // would not ensure. The literal is split because "C" is a hex digit and would otherwise belong
  // to the escape before it.
  const std::string bytes = "A\r\nB\x84\n\x1a" "C";
  EXPECT_EQ(WriteToFile(file, bytes.data(), bytes.size()), 0);
  EXPECT_EQ(CloseFile(file), 0);
  EXPECT_EQ(ReadFileBytes(dir + "\\out.txt"), bytes);
  EXPECT_EQ(CloseFile(file), ERROR_INVALID_HANDLE);
}

TEST(FilesWin32Test, InjectedReadFailureHitsTheNextFileOnly) {
  const std::string dir = MakeTempDir();
  WriteFileBytes(dir + "\\A.LOG", "0123456789");
  InjectReadFailureForTesting(4, ERROR_CRC);
  FileHandle file;
  ASSERT_EQ(OpenForReading(dir + "\\A.LOG", file), 0);
  char buffer[16];
  // 16 bytes are asked for, but only the 4 before the failure point arrive, and without an error.
  // The code comes with the next read, which delivers nothing.
  ReadResult r = ReadFromFile(file, buffer, sizeof buffer);
  EXPECT_EQ(r.bytes, 4u);
  EXPECT_EQ(r.error, 0);
  r = ReadFromFile(file, buffer, sizeof buffer);
  EXPECT_EQ(r.bytes, 0u);
  EXPECT_EQ(r.error, ERROR_CRC);
  CloseFile(file);
  // The system may give out the same handle value again, so this full read also shows that closing
  // ended the binding.
  ASSERT_EQ(OpenForReading(dir + "\\A.LOG", file), 0);
  EXPECT_EQ(ReadAll(file), "0123456789");
  CloseFile(file);
}

TEST(PathsWin32Test, ExistenceIsTheSystemsDirectorySearch) {
  const std::string dir = MakeTempDir();
  WriteFileBytes(dir + "\\a.log", "");
  CreateDirectoryA((dir + "\\Sub").c_str(), nullptr);
  EXPECT_TRUE(PathExists(dir + "\\A.LOG"));
  EXPECT_TRUE(PathExists(dir + "/A.LOG"));
  EXPECT_TRUE(PathExists(dir + "\\*.LOG"));
  // Wildcards are left to the system, so "?.LO?" finds "a.log".
  EXPECT_TRUE(PathExists(dir + "\\?.LO?"));
  EXPECT_TRUE(PathExists(dir + "\\SUB"));  // a directory counts
  EXPECT_FALSE(PathExists(dir + "\\*.TXT"));
  EXPECT_FALSE(PathExists(dir + "\\NIX\\A.LOG"));
  EXPECT_FALSE(PathExists(""));
  EXPECT_FALSE(PathExists("Q:\\<>|"));
  // Both paths must come back letter for letter, with their lower case kept.
  EXPECT_EQ(ResolveExisting("C:\\Tel\\x.log"), "C:\\Tel\\x.log");
  EXPECT_EQ(ResolveForCreate("out.txt"), "out.txt");
}

TEST(PathsWin32Test, ProgramPathIsTheModulesFileName) {
  // The argument names no real program, so a result ending in the test program's name cannot have
  // been built from it.
  std::string path = ProgramPath("whatever");
  ASSERT_GT(path.size(), 3u);
  EXPECT_EQ(path[1], ':');
  std::string tail = path.substr(path.size() - std::string("kostbuch_tests.exe").size());
  // toupper takes only values of unsigned char and EOF, hence the inner cast. Upper-casing makes
  // the comparison independent of how the path is spelled.
  for (char& c : tail) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  EXPECT_EQ(tail, "KOSTBUCH_TESTS.EXE");
}

// Keys from a pipe: one byte per wait, then no wait at its end.
TEST(KeysWin32Test, PipeGivesOneBytePerWaitThenNoKey) {
  HANDLE readEnd = nullptr, writeEnd = nullptr;
  ASSERT_TRUE(CreatePipe(&readEnd, &writeEnd, nullptr, 0));
  DWORD written = 0;
  WriteFile(writeEnd, "j\x81", 2, &written, nullptr);
  // With the write end closed, the third wait meets the end of the input; were it still open, that
  // wait would block.
  CloseHandle(writeEnd);
  HANDLE saved = GetStdHandle(STD_INPUT_HANDLE);
  SetStdHandle(STD_INPUT_HANDLE, readEnd);
  int first = WaitForKey();
  int second = WaitForKey();
  int third = WaitForKey();
  SetStdHandle(STD_INPUT_HANDLE, saved);
  CloseHandle(readEnd);
  EXPECT_EQ(first, 'j');
  // The byte must come back as 129. Taken as a signed char it would be -127 and fall outside the
  // range of keys.
  EXPECT_EQ(second, 0x81);
  EXPECT_EQ(third, kNoKey);
}

TEST(KeysWin32Test, NoStandardInputIsNoKey) {
  HANDLE saved = GetStdHandle(STD_INPUT_HANDLE);
  // A null handle is what GetStdHandle gives to a process without standard input.
  SetStdHandle(STD_INPUT_HANDLE, nullptr);
  int key = WaitForKey();
  SetStdHandle(STD_INPUT_HANDLE, saved);
  EXPECT_EQ(key, kNoKey);
}

TEST(CommandLineWin32Test, ParametersComeFromTheWideCommandLine) {
  char program[] = "kostbuch_tests.exe";
  // argv holds no parameters, so whatever is returned has to come from the command line of the
  // process itself.
  char* argv[] = {program, nullptr};
  // The test program's own command line: every parameter is a gtest flag.
  std::vector<std::string> parameters = CommandLineParameters(1, argv);
  for (const std::string& p : parameters) EXPECT_EQ(p.rfind("--gtest", 0), 0u) << p;
}

}  // namespace
