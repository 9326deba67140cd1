/*
 * Starts the runner in a forked child whose output goes into a pipe, then either collects
 * everything until the pipe ends or hands it out line by line while the child lives. Whoever gets
 * the child's pid and descriptor must wait for the one and close the other.
 */
#include "tests/tools/RunnerProcess.h"

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <stdexcept>
#include <utility>

namespace RunnerTest {

namespace {

struct Child {
  pid_t pid;
  int fd;
};

Child spawn(const std::vector<std::string>& args, const std::vector<std::string>& env) {
  int out[2];
  if (::pipe(out) != 0) throw std::runtime_error("pipe");
  const pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("fork");
  if (pid == 0) {
    ::dup2(out[1], 1);
    ::dup2(out[1], 2);
    ::close(out[0]);
    ::close(out[1]);
    // putenv keeps the pointer itself, which is fine here because the strings live until execv
    // replaces the process.
    for (const std::string& e : env) ::putenv(const_cast<char*>(e.c_str()));
    ::setenv("RINGLOG_DISABLE", "1", 1);
    std::vector<char*> argv{const_cast<char*>(VORN_RUNNER_BINARY)};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(VORN_RUNNER_BINARY, argv.data());
    ::_exit(127);
  }
  ::close(out[1]);
  return {pid, out[0]};
}

// A child killed by SIGKILL, signal 9, gives 137.
int statusOf(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status); }

}  // namespace

Ran runRunner(const std::vector<std::string>& args, const std::vector<std::string>& env) {
  const Child child = spawn(args, env);
  Ran ran{0, {}};
  char buf[4096];
  // Read to the end before waiting: a child blocked on a full pipe would never exit.
  for (ssize_t n; (n = ::read(child.fd, buf, sizeof buf)) > 0;) ran.output.append(buf, std::size_t(n));
  ::close(child.fd);
  int status = 0;
  ::waitpid(child.pid, &status, 0);
  ran.exitStatus = statusOf(status);
  return ran;
}

RunningRunner::RunningRunner(const std::vector<std::string>& args) {
  const Child child = spawn(args, {});
  pid_ = child.pid;
  fd_ = child.fd;
}

RunningRunner::~RunningRunner() {
  if (running()) ::kill(pid_, SIGKILL);
  if (!reaped_) ::waitpid(pid_, nullptr, 0);
  ::close(fd_);
}

std::string RunningRunner::readLine() {
  char buf[4096];
  for (std::size_t nl; (nl = pending_.find('\n')) == std::string::npos;) {
    const ssize_t n = ::read(fd_, buf, sizeof buf);
    // At the end, an unfinished last line is returned without its newline.
    if (n <= 0) return std::exchange(pending_, {});
    pending_.append(buf, std::size_t(n));
  }
  const std::size_t nl = pending_.find('\n');
  std::string line = pending_.substr(0, nl + 1);
  pending_.erase(0, nl + 1);
  return line;
}

bool RunningRunner::running() {
  if (reaped_) return false;
  if (::waitpid(pid_, nullptr, WNOHANG) == 0) return true;
  // waitpid has collected the child, so its pid may be reused and must not be waited for or killed
  // again.
  reaped_ = true;
  return false;
}

}  // namespace RunnerTest
