// Runs another program of the suite in a given working directory, with
// given standard input, its output collected in a log file.
#include "prep/child_process.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cerrno>
#include <chrono>
#include <thread>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace prep {
// Starts a program as a forked child and waits for it. The child's standard input is a temporary
// file holding the given text, and both of its output streams go to a truncated log. When a
// timeout is set, the wait polls every 20 ms. The parent closes the answers file and the log
// descriptor right after the fork, so only the child keeps them. Exit code 127 is reported as a
// failure to run, whether it comes from a failed chdir, dup2 or execv in the child or from the
// program itself.
bool run_program(const std::string& program, const std::vector<std::string>& args,
                 const std::string& directory, const std::string& input,
                 const std::string& log_path, int& status, std::string& error,
                 int timeout_seconds) {
  // The answers go through an unnamed temporary file: a program that ends
  // without reading them cannot break a pipe under us.
  std::FILE* answers = std::tmpfile();
  if (!answers) {
    error = std::string("cannot make a temporary file: ") + std::strerror(errno);
    return false;
  }
  // Rewinding after the write matters because the child inherits the shared file offset; without
  // it, the child would start reading at end of file and see no input.
  if (std::fwrite(input.data(), 1, input.size(), answers) != input.size() ||
      std::fflush(answers) != 0 || std::fseek(answers, 0, SEEK_SET) != 0) {
    error = std::string("cannot write a temporary file: ") + std::strerror(errno);
    std::fclose(answers);
    return false;
  }
  const int log =
      ::open(log_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (log < 0) {
    error = log_path + ": cannot write: " + std::strerror(errno);
    std::fclose(answers);
    return false;
  }
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);

  const pid_t child = ::fork();
  if (child == 0) {
    if (::chdir(directory.c_str()) != 0 || ::dup2(::fileno(answers), 0) < 0 ||
        ::dup2(log, 1) < 0 || ::dup2(log, 2) < 0)
      ::_exit(127);
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
  }
  // errno is saved before close and fclose run, because either could overwrite it before the fork
  // failure is reported.
  const int fork_error = errno;
  ::close(log);
  std::fclose(answers);
  if (child < 0) {
    error = std::string("cannot start ") + program + ": " + std::strerror(fork_error);
    return false;
  }
  int wait_status = 0;
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::seconds(timeout_seconds);
  for (;;) {
    // With no timeout, waitpid blocks; with one, WNOHANG makes it return 0 while the child still
    // runs. EINTR simply goes round the loop again.
    const pid_t ended = ::waitpid(child, &wait_status, timeout_seconds > 0 ? WNOHANG : 0);
    if (ended == child) break;
    if (ended < 0 && errno != EINTR) {
      error = std::string("lost ") + program + ": " + std::strerror(errno);
      return false;
    }
    if (ended == 0) {
      // Reaping after SIGKILL leaves no zombie behind.
      if (std::chrono::steady_clock::now() > deadline) {
        ::kill(child, SIGKILL);
        ::waitpid(child, &wait_status, 0);
        error =
            program + " did not finish within " + std::to_string(timeout_seconds) + " s";
        return false;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }
  // A child ended by a signal gets 128 plus its number; for example, SIGSEGV (11) gives 139.
  status =
      WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : 128 + WTERMSIG(wait_status);
  if (status == 127) {
    error = "cannot run " + program;
    return false;
  }
  return true;
}

}  // namespace prep
