/*
 * Tests the POSIX file functions on a small temporary tree with names in mixed case, while the
 * paths asked for are in capitals, so that finding a file depends on the case-blind lookup.
 * Results are compared with the errno constants. Injected read failures are checked by writing the
 * sequence of reads down as a string, which shows both the data and where it was cut.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "platform/files.h"
#include "program_runner.h"

namespace {

// Both logs hold ten bytes but different ones, so a test can tell which file it has read.
std::string MakeTree() {
  std::string root = MakeTempDir();
  mkdir((root + "/Logs").c_str(), 0777);
  WriteFileBytes(root + "/Logs/Telemat.log", "abcdefghij");
  WriteFileBytes(root + "/Logs/Other.log", "0123456789");
  return root;
}

// Reads the whole file in pieces of `piece` bytes: the data, or "E<code>"
// where a read fails.
std::string ReadAll(FileHandle file, std::size_t piece) {
  std::string got;
  std::vector<char> buffer(piece);
  for (;;) {
    ReadResult r = ReadFromFile(file, buffer.data(), piece);
    if (r.error != 0) return got + "E" + std::to_string(r.error);
    if (r.bytes == 0) return got;
    got.append(buffer.data(), r.bytes);
    // The bar marks the end of one read: ten bytes in pieces of 4 give "abcd|efgh|ij|". Data
    // delivered before a failure stays in front of the "E".
    got += '|';
  }
}

struct OpenCase {
  std::string path;
  int error;
};

TEST(OpenForReadingTest, GivesTheSystemsErrorCodes) {
  const std::string r = MakeTree();
  // A file used as a directory gives ENOTDIR, while a missing directory gives ENOENT. The asterisk
  // is taken as a plain character, so "*.LOG" finds nothing although two logs would fit the
  // pattern.
  const OpenCase cases[] = {
      {r + "/LOGS/TELEMAT.LOG", 0},
      {r + "/LOGS", EISDIR},
      {r + "/LOGS/", EISDIR},
      {r + "/LOGS/FEHLT.LOG", ENOENT},
      {r + "/FEHLT/TELEMAT.LOG", ENOENT},
      {r + "/LOGS/TELEMAT.LOG/X", ENOTDIR},
      {r + "/LOGS/*.LOG", ENOENT},
      {"", ENOENT},
  };
  for (const OpenCase& c : cases) {
    FileHandle file;
    EXPECT_EQ(OpenForReading(c.path, file), c.error) << c.path;
    if (c.error == 0) {
      EXPECT_EQ(ReadAll(file, 64), "abcdefghij|");
      EXPECT_EQ(CloseFile(file), 0);
      EXPECT_EQ(file.value, -1);
    }
  }
  // The table compares the constants by name; these two lines fix their numbers.
  EXPECT_EQ(ENOENT, 2);
  EXPECT_EQ(EISDIR, 21);
}

TEST(OpenForReadingTest, RefusesAFileWithoutReadPermission) {
  if (geteuid() == 0) GTEST_SKIP() << "root may read every file";
  const std::string r = MakeTree();
  // Mode 0 takes the read permission from the owner too, who is the user running the test.
  chmod((r + "/Logs/Telemat.log").c_str(), 0);
  FileHandle file;
  EXPECT_EQ(OpenForReading(r + "/LOGS/TELEMAT.LOG", file), EACCES);
  EXPECT_EQ(EACCES, 13);
}

// `reads` is what ReadAll should return. With afterBytes 4 and piece 3, "abc" arrives whole, the
// next read is cut from 3 bytes to the 1 left, and the one after it fails with EIO, written "E5".
struct InjectedCase {
  std::size_t afterBytes;
  std::size_t piece;
  std::string reads;
};

TEST(InjectReadFailureTest, FailsTheNextOpenedFileAtTheGivenPoint) {
  const std::string r = MakeTree();
  const InjectedCase cases[] = {
      {4, 3, "abc|d|E5"},  // the read that crosses the point stops at it
      {4, 4, "abcd|E5"},
      {0, 8, "E5"},  // not one byte
      {10, 4, "abcd|efgh|ij|E5"},
      {20, 4, "abcd|efgh|ij|"},  // the file ends first
  };
  for (const InjectedCase& c : cases) {
    // Arming comes before the open, because the open is what binds the failure. With afterBytes 20
    // the file ends while 10 bytes are still allowed, so no read fails.
    InjectReadFailureForTesting(c.afterBytes, EIO);
    FileHandle file;
    ASSERT_EQ(OpenForReading(r + "/LOGS/TELEMAT.LOG", file), 0);
    EXPECT_EQ(ReadAll(file, c.piece), c.reads) << "after " << c.afterBytes;
    CloseFile(file);
  }
}

TEST(InjectReadFailureTest, TouchesOnlyTheNextOpenedFile) {
  const std::string r = MakeTree();
  InjectReadFailureForTesting(2, EIO);
  // The first two files are open at the same time, so the second is opened when the failure is
  // already bound. It is read first, to show that it uses up none of the 2 bytes left to
  // `failing`.
  FileHandle failing, other, later;
  ASSERT_EQ(OpenForReading(r + "/LOGS/TELEMAT.LOG", failing), 0);
  ASSERT_EQ(OpenForReading(r + "/LOGS/OTHER.LOG", other), 0);
  EXPECT_EQ(ReadAll(other, 4), "0123|4567|89|");
  EXPECT_EQ(ReadAll(failing, 4), "ab|E5");
  CloseFile(failing);
  // This open may get the descriptor number that `failing` had; it reads in full because CloseFile
  // has ended the binding.
  ASSERT_EQ(OpenForReading(r + "/LOGS/TELEMAT.LOG", later), 0);
  EXPECT_EQ(ReadAll(later, 64), "abcdefghij|");
  CloseFile(later);
  CloseFile(other);
}

TEST(CreateForWritingTest, ReplacesAFileOfAnySpellingOrCreatesItAsWritten) {
  const std::string r = MakeTree();
  FileHandle file;
  ASSERT_EQ(CreateForWriting(r + "/LOGS/TELEMAT.LOG", file), 0);
  EXPECT_EQ(WriteToFile(file, "neu", 3), 0);
  EXPECT_EQ(CloseFile(file), 0);
  EXPECT_EQ(ReadFileBytes(r + "/Logs/Telemat.log"), "neu");
  // The data went into the existing entry, and no second one in capitals appeared beside it.
  EXPECT_FALSE(FileExistsOnDisk(r + "/Logs/TELEMAT.LOG"));

  // Backslashes count as separators here. The directory is found as "Logs", while the new file,
  // which matches nothing, keeps the name as written.
  ASSERT_EQ(CreateForWriting(r + "\\LOGS\\KOSTBUCH.TXT", file), 0);
  EXPECT_EQ(WriteToFile(file, "Ger\x84t\r\n", 7), 0);
  EXPECT_EQ(CloseFile(file), 0);
  EXPECT_EQ(ReadFileBytes(r + "/Logs/KOSTBUCH.TXT"), "Ger\x84t\r\n");
}

TEST(CreateForWritingTest, GivesTheSystemsErrorCodes) {
  const std::string r = MakeTree();
  const OpenCase cases[] = {
      {r + "/LOGS", EISDIR},
      {r + "/FEHLT/KOSTBUCH.TXT", ENOENT},
      {"", ENOENT},
  };
  for (const OpenCase& c : cases) {
    FileHandle file;
    EXPECT_EQ(CreateForWriting(c.path, file), c.error) << c.path;
    // A failed create leaves the handle at -1, so there is nothing to close.
    EXPECT_EQ(file.value, -1);
  }
}

TEST(CloseFileTest, RefusesAClosedHandle) {
  // A new FileHandle holds -1, the value CloseFile also leaves behind, so a second close of a file
  // ends the same way.
  FileHandle file;
  EXPECT_EQ(CloseFile(file), EBADF);
}

}  // namespace
