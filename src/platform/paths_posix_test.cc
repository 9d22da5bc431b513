#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "gtest/gtest.h"
#include "platform/paths.h"
#include "program_runner.h"

namespace {

// Names that differ only in letter case, as a case-sensitive file system
// allows them:
//   Data/  TELEMAT.LOG Telemat.log telemat.log kunden.TXT Kunden.txt
//          [x].txt x.txt Link (dangling)
//   data/  Only.txt
std::string MakeTree() {
  std::string root = MakeTempDir();
  mkdir((root + "/Data").c_str(), 0777);
  mkdir((root + "/data").c_str(), 0777);
  for (const char* name : {"TELEMAT.LOG", "Telemat.log", "telemat.log",
                           "kunden.TXT", "Kunden.txt", "[x].txt", "x.txt"}) {
    WriteFileBytes(root + "/Data/" + name, name);
  }
  WriteFileBytes(root + "/data/Only.txt", "only");
  EXPECT_EQ(symlink("nowhere", (root + "/Data/Link").c_str()), 0);
  return root;
}

std::string WithBackslashes(std::string path) {
  for (char& c : path) {
    if (c == '/') c = '\\';
  }
  return path;
}

std::string UpperCased(std::string path) {
  for (char& c : path) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  }
  return path;
}

struct ResolveCase {
  std::string path;
  std::string resolved;
};

TEST(ResolveExistingTest, FindsEntriesRegardlessOfCase) {
  const std::string r = MakeTree();
  const ResolveCase cases[] = {
      // An exact name wins over other spellings.
      {r + "/DATA/TELEMAT.LOG", r + "/Data/TELEMAT.LOG"},
      {r + "/DATA/Telemat.log", r + "/Data/Telemat.log"},
      {r + "/data/Only.txt", r + "/data/Only.txt"},
      // Otherwise the first matching entry in byte order.
      {r + "/DATA/TELEMAT.Log", r + "/Data/TELEMAT.LOG"},
      {r + "/DATA/KUNDEN.TXT", r + "/Data/Kunden.txt"},
      {r + "/DAta/ONLY.TXT", r + "/Data/ONLY.TXT"},
      // "\" separates like "/", also at the start.
      {r + "\\DATA\\KUNDEN.TXT", r + "/Data/Kunden.txt"},
      {WithBackslashes(r) + "\\DATA\\KUNDEN.TXT", r + "/Data/Kunden.txt"},
      {UpperCased(r) + "/DATA/KUNDEN.TXT", r + "/Data/Kunden.txt"},
      // What does not exist stays as written.
      {r + "/DATA/NEU/X.LOG", r + "/Data/NEU/X.LOG"},
      {r + "/FEHLT/KUNDEN.TXT", r + "/FEHLT/KUNDEN.TXT"},
      {r + "/DATA/./../DATA/KUNDEN.TXT", r + "/Data/./../Data/Kunden.txt"},
      {r + "//DATA\\/KUNDEN.TXT", r + "/Data/Kunden.txt"},
      {r + "/DATA\\", r + "/Data/"},
      {"", ""},
      {"/", "/"},
  };
  for (const ResolveCase& c : cases) {
    EXPECT_EQ(ResolveExisting(c.path), c.resolved) << c.path;
  }
}

TEST(ResolveExistingTest, ResolvesRelativePathsFromTheCurrentDirectory) {
  const std::string r = MakeTree();
  const std::string base = std::filesystem::path(r).filename().string();
  const std::string previous = std::filesystem::current_path().string();
  ASSERT_EQ(chdir((r + "/Data").c_str()), 0);
  std::string here = ResolveExisting("KUNDEN.TXT");
  std::string up = ResolveExisting("..\\..\\" + UpperCased(base) + "\\DATA");
  std::string created = ResolveForCreate("NEU.TXT");
  ASSERT_EQ(chdir(previous.c_str()), 0);
  EXPECT_EQ(here, "Kunden.txt");
  EXPECT_EQ(up, "../../" + base + "/Data");
  EXPECT_EQ(created, "NEU.TXT");
}

TEST(ResolveForCreateTest, ReusesAnEntryOfTheSameNameElseKeepsTheName) {
  const std::string r = MakeTree();
  const ResolveCase cases[] = {
      {r + "/DATA/KUNDEN.TXT", r + "/Data/Kunden.txt"},
      {r + "/DATA/TELEMAT.LOG", r + "/Data/TELEMAT.LOG"},
      {r + "/DATA/telemat.LOG", r + "/Data/TELEMAT.LOG"},
      {r + "/DATA/NEU.TXT", r + "/Data/NEU.TXT"},
      {r + "\\DATA\\NEU.TXT", r + "/Data/NEU.TXT"},
      {r + "/FEHLT/NEU.TXT", r + "/FEHLT/NEU.TXT"},
  };
  for (const ResolveCase& c : cases) {
    EXPECT_EQ(ResolveForCreate(c.path), c.resolved) << c.path;
  }
}

TEST(ResolveExistingTest, SeesEntriesAddedAfterTheFolderWasListed) {
  const std::string r = MakeTempDir();
  EXPECT_EQ(ResolveExisting(r + "/NEU.TXT"), r + "/NEU.TXT");
  EXPECT_FALSE(PathExists(r + "/NEU.*"));
  WriteFileBytes(r + "/Neu.txt", "neu");
  // Time stamps may be coarser than the two steps; the folder's own times
  // are what tells a kept listing that it is out of date.
  const timespec later[2] = {{1, 0}, {1, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, r.c_str(), later, 0), 0);
  EXPECT_EQ(ResolveExisting(r + "/NEU.TXT"), r + "/Neu.txt");
  EXPECT_TRUE(PathExists(r + "/NEU.*"));
}

struct ExistsCase {
  std::string path;
  bool exists;
};

TEST(PathExistsTest, SearchesTheDirectoryWithWildcards) {
  const std::string r = MakeTree();
  const ExistsCase cases[] = {
      {r + "/DATA/KUNDEN.TXT", true},
      {r + "\\DATA\\KUNDEN.TXT", true},
      {r + "/DATA", true},       // a directory counts
      {r + "/DATA/LINK", true},  // so does a link to nothing
      {r + "/DATA/T?LEMAT.*", true},
      {r + "/DATA/*.LOG", true},
      {r + "/DATA/*", true},
      {r + "/DATA/K*N*.TXT", true},
      {r + "/DATA/*.XYZ", false},
      {r + "/DATA/KUNDEN.TX", false},
      {r + "/DATA/KUNDEN.TXT?", false},
      {r + "/DATA/[X].TXT", true},  // "[" is an ordinary character
      {r + "/DATA/[XY].TXT", false},
      {r + "/FEHLT/*", false},
      {r + "/DATA/KUNDEN.TXT/X", false},
      {r + "/DATA/", false},  // no name to search for
      {"", false},
  };
  for (const ExistsCase& c : cases) {
    EXPECT_EQ(PathExists(c.path), c.exists) << c.path;
  }
}

TEST(ProgramPathTest, KeepsAGivenDirectoryElseAsksTheSystem) {
  EXPECT_EQ(ProgramPath("./kostbuch"), "./kostbuch");
  EXPECT_EQ(ProgramPath("/opt/x/KOSTBUCH"), "/opt/x/KOSTBUCH");
  // Started through PATH: the running executable itself.
  const std::string self =
      std::filesystem::canonical("/proc/self/exe").string();
  EXPECT_EQ(ProgramPath("kostbuch_tests"), self);
  EXPECT_EQ(ProgramPath(""), self);
}

}  // namespace
