/*
 * Starts the built program in a child process with fork and execv and collects its exit code and
 * output through files in a temporary folder. Input given as text is written to a file first and
 * then takes the same path as input that already is one. The child sets up its standard streams,
 * folder and environment before execv; the parent waits for it to end and only then reads both
 * output files.
 */
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>

#include "program_runner.h"
#include "report_runner.h"

std::string ReportPath() { return std::filesystem::absolute(KOSTBUCH_REPORT_EXE).string(); }

ReportRun RunReportProgram(const std::vector<std::string>& args, const std::string& workDir,
                           const std::string& input,
                           const std::vector<EnvironmentSetting>& environment) {
  const std::string io = MakeTempDir();
  WriteFileBytes(io + "/in", input);
  return RunReportProgramReading(args, workDir, io + "/in", environment);
}

ReportRun RunReportProgramReading(const std::vector<std::string>& args, const std::string& workDir,
                                  const std::string& inputPath,
                                  const std::vector<EnvironmentSetting>& environment) {
  const std::string io = MakeTempDir();
  const std::string program = ReportPath();
  pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    const int in = open(inputPath.c_str(), O_RDONLY);
    const int out = open((io + "/out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = open((io + "/err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // _exit ends the child without running the exit handlers or flushing the buffers it copied
    // from the test process.
    if (in < 0 || out < 0 || err < 0) _exit(125);
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    // The files are opened before this, so a relative inputPath counts from the caller's folder,
    // not from workDir.
    if (chdir(workDir.c_str()) != 0) _exit(126);
    if (setenv("SOURCE_DATE_EPOCH", kReportTestEpoch, 1) != 0) _exit(125);
    if (setenv("XDG_CONFIG_HOME", io.c_str(), 1) != 0) _exit(125);
    // These come after the defaults, so a caller can replace or remove XDG_CONFIG_HOME.
    for (const EnvironmentSetting& setting : environment) {
      const int result = setting.value ? setenv(setting.name.c_str(), setting.value->c_str(), 1)
                                       : unsetenv(setting.name.c_str());
      if (result != 0) _exit(125);
    }
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
  }
  ReportRun run;
  // A child ended by signal 9 gives 137, as a shell reports it.
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  run.out = ReadFileBytes(io + "/out");
  run.err = ReadFileBytes(io + "/err");
  return run;
}
