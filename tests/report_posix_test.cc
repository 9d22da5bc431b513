// kostbuch-report on a file system that tells letter case apart, with
// targets that are no regular files, and with standard streams that are
// closed or full.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "child_process_posix.h"
#include "program_runner.h"
#include "report_runner.h"

namespace {

const std::string kCall = "02.03.95 10:30:00   22 'Fax' '0891', 1 Einheiten, 0,12, Dauer 00:00:40 Gespr\x84" "chsende\r\n";
const std::string kBadLine = "kaputt\r\n";
const std::string kCsv =
    "device,device_name,date,time,number,cost,currency,seconds,length,log,line,units\r\n"
    "22,Fax,1995-03-02,10:30:00,0891,0.12,DM,40,00:00:40,calls.log,1,1\r\n";

TEST(ReportPathsTest, PathsAreTakenAsWritten) {
  const std::string dir = MakeTempDir();
  WriteFileBytes(dir + "/calls.log", kCall);
  WriteFileBytes(dir + "/out.csv", "old\n");
  // kostbuch would take "out.csv" for "Out.CSV" and "calls.log" for
  // "CALLS.LOG"; the report takes the names as they stand.
  ReportRun run = RunReportProgram({"-f", "csv", "-o", "Out.CSV", "calls.log"}, dir);
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(ReadFileBytes(dir + "/out.csv"), "old\n");
  EXPECT_EQ(ReadFileBytes(dir + "/Out.CSV"), kCsv);
  run = RunReportProgram({"CALLS.LOG"}, dir);
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_EQ(run.err, "kostbuch-report: CALLS.LOG: kann nicht ge\xC3\xB6" "ffnet werden: Datei oder Verzeichnis nicht gefunden\n");
}

TEST(ReportPathsTest, DeviceTargetIsWrittenDirectly) {
  const std::string dir = MakeTempDir();
  WriteFileBytes(dir + "/calls.log", kCall);
  const ReportRun run = RunReportProgram({"-f", "csv", "-o", "/dev/null", "calls.log"}, dir);
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.err, "");
  struct stat info;
  ASSERT_EQ(stat("/dev/null", &info), 0);
  EXPECT_TRUE(S_ISCHR(info.st_mode));
}

TEST(ReportPathsTest, FullDeviceIsAWriteError) {
  const std::string dir = MakeTempDir();
  WriteFileBytes(dir + "/calls.log", kCall);
  ReportRun run = RunReportProgram({"-o", "/dev/full", "calls.log"}, dir);
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_EQ(run.err, "kostbuch-report: /dev/full: Schreibfehler: Kein Platz mehr auf dem Ger\xC3\xA4t\n");
}

TEST(ReportPathsTest, SystemReasonsAreGerman) {
  const std::string dir = MakeTempDir();
  const ReportRun run = RunReportProgram({"/tmp"}, dir);
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_EQ(run.err, "kostbuch-report: /tmp: kann nicht ge\xC3\xB6" "ffnet werden: Ist ein Verzeichnis\n");
}

// A run of kostbuch-report whose standard input is a pipe that `feed`
// fills piece by piece; its output goes nowhere.
struct PeakRun {
  int exitCode = -1;
  long peakKiB = 0;  // the child's peak resident memory
};

PeakRun RunWithPipedInput(const std::vector<std::string>& args,
                          const std::function<bool(std::string&)>& feed) {
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) return {};
  const std::string program = ReportPath();
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(pipeEnds[0], 0);
    close(pipeEnds[0]);
    close(pipeEnds[1]);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    dup2(null, 2);
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  close(pipeEnds[0]);
  signal(SIGPIPE, SIG_IGN);
  std::string piece;
  while (feed(piece)) {
    std::size_t written = 0;
    while (written < piece.size()) {
      const ssize_t n = write(pipeEnds[1], piece.data() + written, piece.size() - written);
      if (n <= 0) break;
      written += static_cast<std::size_t>(n);
    }
  }
  close(pipeEnds[1]);
  int status = 0;
  rusage usage{};
  while (wait4(pid, &status, 0, &usage) < 0) {
  }
  PeakRun run;
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  run.peakKiB = usage.ru_maxrss;
  return run;
}

TEST(ReportMemoryTest, LineWithoutEndTakesNoMoreMemory) {
  // 24 MB in one line through a pipe, 64 KiB a write, against a line of
  // 64 KiB: a reader that held the line whole would need 24 MB more. The
  // peaks are compared, not bounded, as a sanitizer's own memory comes on
  // top of both.
  const auto peakFor = [](int pieces) {
    return RunWithPipedInput({"-f", "csv"}, [&](std::string& piece) {
      piece.assign(65536, 'A');
      return pieces-- > 0;
    });
  };
  const PeakRun small = peakFor(1);
  const PeakRun large = peakFor(24 * 16);
  EXPECT_EQ(small.exitCode, 0);
  EXPECT_EQ(large.exitCode, 0);
  EXPECT_LT(large.peakKiB - small.peakKiB, 8 * 1024);
}

// `calls` call lines through a pipe, their numbers drawn from `numbers`
// distinct ones, with the words `args`.
PeakRun RunWithCalls(const std::vector<std::string>& args, int calls, int numbers) {
  int done = 0;
  return RunWithPipedInput(args, [&](std::string& piece) {
    piece.clear();
    for (; done < calls && piece.size() < 65536; ++done) {
      piece += "02.03.95 10:30:00   2" + std::to_string(1 + done % 8) + " 'Flur' '0" +
               std::to_string(1000000 + done % numbers) + "', 1 Einheiten, 0,12, Dauer 00:00:40 Gespr\x84" "chsende\r\n";
    }
    return !piece.empty();
  });
}

TEST(ReportMemoryTest, MemoryGrowsByTheGroupAndByTheCallKept) {
#if defined(__SANITIZE_ADDRESS__)
  // The sanitizer holds freed blocks back and pads each one, so growing
  // tables leave several copies resident: only a plain build measures this.
  GTEST_SKIP() << "peaks under a sanitizer are not the program's own";
#endif
  // Two runs alike but for 100,000 more groups or calls kept: the
  // difference of their peaks, per group or call, against a bound above
  // 56 + 7.5 bytes a group and 48 a call, with room for a sanitizer's
  // shadow of an eighth.
  struct Case {
    std::vector<std::string> args;
    int fewCalls, manyCalls, fewNumbers, manyNumbers;
    long bytesEach;
  } cases[] = {
      {{"-f", "csv", "-g", "number"}, 110000, 110000, 10000, 110000, 80},
      {{"-f", "json", "-g", "number", "--top", "5"}, 110000, 110000, 10000, 110000, 80},
      {{"-f", "text", "-g", "number,month", "--top", "5"}, 110000, 110000, 10000, 110000, 80},
      {{"-f", "text"}, 10000, 110000, 100, 100, 64},
      {{"-f", "html"}, 10000, 110000, 100, 100, 64},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[1] + " " + (c.args.size() > 2 ? c.args[3] : ""));
    const PeakRun few = RunWithCalls(c.args, c.fewCalls, c.fewNumbers);
    const PeakRun many = RunWithCalls(c.args, c.manyCalls, c.manyNumbers);
    EXPECT_EQ(few.exitCode, 0);
    EXPECT_EQ(many.exitCode, 0);
    // A thousand KiB for the allocator's own steps.
    EXPECT_LT(many.peakKiB - few.peakKiB, 100000 * c.bytesEach / 1024 + 1000);
  }
}

TEST(ReportPathsTest, NoLogAtATerminalIsAUsageError) {
  // At a terminal the report would wait for typing: it says a log is
  // needed instead. Standard input that is no terminal is read.
  PtyChild child = StartInPty([] {
    const std::string program = ReportPath();
    execl(program.c_str(), program.c_str(), "-f", "csv", static_cast<char*>(nullptr));
    return 127;
  });
  const int status = FinishChild(child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 2);
  EXPECT_EQ(child.output,
            "kostbuch-report: keine Logdatei angegeben (LOG, oder \"-\" f\xC3\xBCr die Standardeingabe)\r\n"
            "kostbuch-report: \"kostbuch-report --help\" zeigt alle Optionen.\r\n");
  const ReportRun run = RunReportProgram({"-f", "csv"}, MakeTempDir(), kCall);
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.out, "device,device_name,date,time,number,cost,currency,seconds,length,log,line,units\r\n"
                     "22,Fax,1995-03-02,10:30:00,0891,0.12,DM,40,00:00:40,-,1,1\r\n");
}

// Runs kostbuch-report through the shell, which adds `redirections`; the
// words follow the program. Standard error goes to "err" in `dir` unless
// the redirections say otherwise.
ProgramResult RunReportInShell(const std::string& dir, const std::string& redirections,
                               const std::vector<std::string>& words) {
  std::vector<std::string> args = {"/bin/sh", "-c", "exec \"$0\" \"$@\" 2>err " + redirections,
                                   ReportPath()};
  args.insert(args.end(), words.begin(), words.end());
  return RunProgram(args, "", dir);
}

TEST(ReportStreamsTest, ClosedStandardStreamNeverGetsAFileOfTheRun) {
  const std::string dir = MakeTempDir();
  WriteFileBytes(dir + "/calls.log", kBadLine + kCall);
  struct Case {
    std::string closing;
    std::string err;  // what reaches the file "err"
  };
  const std::string kCsvAfterBadLine =
      "device,device_name,date,time,number,cost,currency,seconds,length,log,line,units\r\n"
      "22,Fax,1995-03-02,10:30:00,0891,0.12,DM,40,00:00:40,calls.log,2,1\r\n";
  const std::string warning = "kostbuch-report: calls.log:1: fehlerhafte Zeile: kein Datum tt.mm.jj am Anfang\n";
  const Case cases[] = {
      {"2>&-", ""},
      {">&-", warning},
      {"<&-", warning},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.closing);
    unlink((dir + "/out.csv").c_str());
    const ProgramResult r = RunReportInShell(dir, c.closing, {"-f", "csv", "-o", "out.csv", "calls.log"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.output, "");
    EXPECT_EQ(ReadFileBytes(dir + "/err"), c.err);
    EXPECT_EQ(ReadFileBytes(dir + "/out.csv"), kCsvAfterBadLine);
  }
}

TEST(ReportStreamsTest, FailedWriteOfAnyOutputIsAFileError) {
  const std::string dir = MakeTempDir();
  WriteFileBytes(dir + "/calls.log", kCall);
  WriteFileBytes(dir + "/bad.log", kBadLine);
  const std::string full = "kostbuch-report: Standardausgabe: Schreibfehler: Kein Platz mehr auf dem Ger\xC3\xA4t\n";
  struct Case {
    const char* name;
    std::string redirections;
    std::vector<std::string> words;
    std::string err;
  };
  const Case cases[] = {
      {"help", ">/dev/full", {"--help"}, full},
      {"version", ">/dev/full", {"--version"}, full},
      {"report", ">/dev/full", {"-f", "csv", "calls.log"}, full},
      {"a warning", "2>/dev/full", {"-o", "out.txt", "bad.log"}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFileBytes(dir + "/err", "");
    const ProgramResult r = RunReportInShell(dir, c.redirections, c.words);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(ReadFileBytes(dir + "/err"), c.err);
  }
}

// A run as a user whom the folder's permissions bind: nobody when the
// tests run as root. The command runs in `dir` through the shell.
ProgramResult RunBoundByPermissions(const std::string& dir, const std::string& command) {
  const std::string line = "cd '" + dir + "' && " + command;
  if (geteuid() != 0) return RunProgram({"/bin/sh", "-c", line});
  return RunProgram({"/bin/su", "nobody", "-s", "/bin/sh", "-c", line});
}

// A folder that takes no new file: the report is written into the file
// itself, but only once it is complete.
TEST(ReportPermissionsTest, FileInAFolderThatTakesNoNewFileChangesOnlyWhenComplete) {
  if (geteuid() == 0 && access("/bin/su", X_OK) != 0) GTEST_SKIP() << "no su to run as nobody";
  const std::string dir = MakeTempDir();
  chmod(dir.c_str(), 0755);
  WriteFileBytes(dir + "/calls.log", kCall);
  WriteFileBytes(dir + "/bad.log", kBadLine);
  mkdir((dir + "/tmp").c_str(), 0777);
  chmod((dir + "/tmp").c_str(), 0777);
  mkdir((dir + "/d").c_str(), 0755);
  const std::string old = "alter Bericht\n";
  struct Case {
    const char* name;
    std::string words;
    int exitCode;
    std::string content;
  };
  const Case cases[] = {
      {"a missing log", "missing.log", 2, old},
      {"--strict on a bad line", "--strict bad.log", 1, old},
      {"a read error", "/proc/self/mem", 2, old},
      {"a complete report", "calls.log", 0, kCsv},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    chmod((dir + "/d").c_str(), 0755);
    WriteFileBytes(dir + "/d/w.csv", old);
    chmod((dir + "/d/w.csv").c_str(), 0666);
    chmod((dir + "/d").c_str(), 0555);
    const ProgramResult r = RunBoundByPermissions(
        dir, "TMPDIR=\"$PWD/tmp\" exec '" + ReportPath() + "' -f csv -o d/w.csv " + c.words + " 2>/dev/null");
    EXPECT_EQ(r.exitCode, c.exitCode);
    EXPECT_EQ(ReadFileBytes(dir + "/d/w.csv"), c.content);
    EXPECT_TRUE(std::filesystem::is_empty(dir + "/tmp"));
  }
  chmod((dir + "/d").c_str(), 0755);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir + "/d"),
                          std::filesystem::directory_iterator()),
            1);
}

// Names of open descriptors are written through them: a file that
// standard output appends to keeps what it held, a pipe takes the report.
TEST(ReportStreamsTest, NamesOfOpenDescriptorsAreWrittenDirectly) {
  const std::string dir = MakeTempDir();
  WriteFileBytes(dir + "/calls.log", kCall);
  ASSERT_EQ(symlink("/dev/stdout", (dir + "/link").c_str()), 0);
  const std::string prior = "vorher\r\n";
  struct Case {
    std::string target;
    std::string redirections;
  };
  const Case cases[] = {
      {"/dev/stdout", ">>all.csv"},
      {"/dev/fd/1", ">>all.csv"},
      {"/proc/self/fd/1", ">>all.csv"},
      {"link", ">>all.csv"},
      {"/dev/stderr", "2>>all.csv"},
      {"/dev/stdout", ""},  // a pipe
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target + " " + c.redirections);
    WriteFileBytes(dir + "/all.csv", prior);
    const ProgramResult r =
        RunReportInShell(dir, c.redirections, {"-f", "csv", "-o", c.target, "calls.log"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(ReadFileBytes(dir + "/err"), "");
    if (c.redirections.empty()) {
      EXPECT_EQ(r.output, kCsv);
    } else {
      EXPECT_EQ(ReadFileBytes(dir + "/all.csv"), prior + kCsv);
    }
  }
}

// Standard error a pipe that its reader closes: SIGPIPE ends the run, and
// no temporary file stays behind.
TEST(ReportStreamsTest, ClosedPipeOnStandardErrorLeavesNoTemporaryFile) {
  const std::string dir = MakeTempDir();
  std::string log;
  for (int i = 0; i < 20000; ++i) log += kBadLine;
  WriteFileBytes(dir + "/bad.log", log);
  // The test runner ignores SIGPIPE, and so would the program it starts.
  const ProgramResult r = RunProgram(
      {"/bin/sh", "-c",
       "{ env --default-signal=PIPE \"$0\" -o out.txt bad.log 2>&1; echo $? >status; } | head -c 1 >/dev/null",
       ReportPath()},
      "", dir);
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(ReadFileBytes(dir + "/status"), std::to_string(128 + SIGPIPE) + "\n");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()),
            2);  // bad.log and status
}

// A file that standard input is redirected from but that is no log may be
// replaced (Windows keeps such a file from being renamed over).
TEST(ReportPathsTest, StandardInputThatIsNotReadMayBeReplaced) {
  const std::string dir = MakeTempDir();
  WriteFileBytes(dir + "/calls.log", kCall);
  WriteFileBytes(dir + "/in.txt", "alt\n");
  const ReportRun run = RunReportProgramReading({"-f", "csv", "-o", "in.txt", "calls.log"}, dir, dir + "/in.txt");
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(ReadFileBytes(dir + "/in.txt"), kCsv);
}

}  // namespace
