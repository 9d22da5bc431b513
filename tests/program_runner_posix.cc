/*
 * Runs a child program with its standard input and output on pipes and moves both in one poll loop
 * until the output ends; then the child is reaped and its status becomes the exit code a shell
 * would show. The other functions handle the files around such a run. Temporary directories are
 * recorded in one global, whose destructor deletes them when the test program exits. A failed
 * pipe, fork, directory creation or file write throws, while reading a missing file gives an empty
 * string.
 */
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "program_runner.h"

namespace {

// Removed only by the process that made them: a death-test child that ends
// through exit() must not take the parent's directories with it.
struct TempDirs {
  std::vector<std::string> dirs;
  pid_t owner = getpid();
  ~TempDirs() {
    if (getpid() != owner) return;
    std::error_code ec;
    for (const auto& d : dirs) std::filesystem::remove_all(d, ec);
  }
};
TempDirs g_tempDirs;

}  // namespace

ProgramResult RunProgram(const std::vector<std::string>& args,
                         std::string_view keys, const std::string& workDir) {
  // Writing keys to a child that has already ended then makes write() return an error instead of
  // killing the test program.
  signal(SIGPIPE, SIG_IGN);
  int inPipe[2], outPipe[2];
  if (pipe(inPipe) != 0 || pipe(outPipe) != 0)
    throw std::runtime_error("pipe failed");
  pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    dup2(inPipe[0], 0);
    dup2(outPipe[1], 1);
    close(inPipe[0]);
    close(inPipe[1]);
    close(outPipe[0]);
    close(outPipe[1]);
    // _exit rather than exit: the child must not run the destructors or flush the buffers it
    // copied from the parent.
    if (!workDir.empty() && chdir(workDir.c_str()) != 0) _exit(126);
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  close(inPipe[0]);
  // If the parent kept this write end open, read() would never report the end of the output.
  close(outPipe[1]);
  // Feed the keys and collect the output together, so neither side blocks.
  std::size_t fed = 0;
  int inFd = inPipe[1];
  if (keys.empty()) {
    close(inFd);
    inFd = -1;
  } else {
    // POLLOUT promises room for some bytes only; a blocking write of many keys could wait while
    // the child waits for its output to be read.
    fcntl(inFd, F_SETFL, O_NONBLOCK);
  }
  ProgramResult result;
  char buf[65536];
  for (;;) {
    pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {inFd, POLLOUT, 0}};
    int n = poll(fds, inFd >= 0 ? 2 : 1, -1);
    if (n < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (inFd >= 0 && (fds[1].revents & (POLLOUT | POLLERR | POLLHUP))) {
      ssize_t w = write(inFd, keys.data() + fed, keys.size() - fed);
      if (w > 0) fed += static_cast<std::size_t>(w);
      if (w < 0 && errno != EAGAIN) fed = keys.size();
      if (fed == keys.size()) {
        close(inFd);
        inFd = -1;
      }
    }
    if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
      ssize_t r = read(outPipe[0], buf, sizeof buf);
      if (r > 0) {
        result.output.append(buf, static_cast<std::size_t>(r));
      } else if (r == 0 || errno != EINTR) {
        break;
      }
    }
  }
  if (inFd >= 0) close(inFd);
  close(outPipe[0]);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // A child killed by signal 11 gives 128 + 11 = 139.
  if (WIFEXITED(status))
    result.exitCode = WEXITSTATUS(status);
  else if (WIFSIGNALED(status))
    result.exitCode = 128 + WTERMSIG(status);
  return result;
}

// 256 gives 0 and -1 gives 255.
int ShellExitCode(int code) { return code & 0xFF; }

std::string KostbuchPath() {
  return std::filesystem::absolute(KOSTBUCH_EXE).string();
}

std::string MakeTempDir() {
  std::string tmpl =
      (std::filesystem::temp_directory_path() / "kostbuch-test-XXXXXX")
          .string();
  if (mkdtemp(tmpl.data()) == nullptr)
    throw std::runtime_error("mkdtemp failed");
  g_tempDirs.dirs.push_back(tmpl);
  return tmpl;
}

void WriteFileBytes(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path);
}

std::string ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

bool FileExistsOnDisk(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}
