#ifdef ZARN_DESKTOP_PROGRAM
#include "support/window_program.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string_view>
#include <thread>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// The window's environment: the test's own, with the window's settings over it.
std::vector<std::string> windowEnvironment(const std::string& display, const fs::path& folder,
                                           const std::map<std::string, std::string>& environment) {
  std::map<std::string, std::string> all;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string_view text(*entry);
    if (const size_t equals = text.find('='); equals != std::string_view::npos)
      all[std::string(text.substr(0, equals))] = std::string(text.substr(equals + 1));
  }
  all["DISPLAY"] = display;
  all["SDL_VIDEODRIVER"] = "x11";
  all["SDL_AUDIODRIVER"] = "dummy";
  all["ZARN_SCALE"] = "2";
  // A line for each frame drawn: the window that stays is there once one is.
  all["ZARN_FRAME_LOG"] = "frames.log";
  all["HOME"] = folder.string();
  for (const char* name :
       {"ZARN_INTEGER_SCALE", "BLASTER", "ZARN_DATA", "XDG_CONFIG_HOME", "XDG_STATE_HOME"})
    all.erase(name);
  for (const auto& [name, value] : environment) {
    if (value.empty()) {
      all.erase(name);
    } else {
      all[name] = value;
    }
  }
  std::vector<std::string> lines;
  for (const auto& [name, value] : all)
    lines.push_back(name + "=" + value);
  return lines;
}

}  // namespace

bool WindowProgram::start(const std::string& display, const fs::path& folder,
                          const std::map<std::string, std::string>& environment,
                          const std::vector<std::string>& arguments) {
  stop();
  // The frame log of a run before would say a picture is shown before this run has one.
  std::error_code error;
  fs::remove(folder / "frames.log", error);
  // Everything the child needs is made here, before the fork: the test has threads of its own
  // (a server's, a player's), and one of them may hold the allocator's lock at the moment of the
  // fork. The child, which has only the forking thread, would wait for that lock for ever if it
  // allocated (setenv does): a window that never starts, its process spinning.
  const std::string where = folder.string();
  std::vector<std::string> lines = windowEnvironment(display, folder, environment);
  std::vector<char*> variables;
  for (std::string& line : lines)
    variables.push_back(line.data());
  variables.push_back(nullptr);
  std::vector<char*> words{const_cast<char*>("zarn")};
  for (const std::string& argument : arguments)
    words.push_back(const_cast<char*>(argument.c_str()));
  words.push_back(nullptr);
  pid_ = fork();
  if (pid_ == 0) {
    if (chdir(where.c_str()) != 0) _exit(126);
    int errors = open("stderr.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int output = open("stdout.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(errors, 2);
    dup2(output, 1);
    // Nothing of the test's but the three: a server the test runs in its own process must not
    // live on in the window's (its listening socket inherited would still take connections
    // after the test stopped it, and keep its port from a server started again).
    close_range(3, ~0U, 0);
    execve(ZARN_DESKTOP_PROGRAM, words.data(), variables.data());
    _exit(127);
  }
  return pid_ > 0;
}

std::optional<int> WindowProgram::exitCode(std::chrono::seconds within) {
  auto end = std::chrono::steady_clock::now() + within;
  while (pid_ > 0) {
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    if (std::chrono::steady_clock::now() >= end) return std::nullopt;
    std::this_thread::sleep_for(20ms);
  }
  return std::nullopt;
}

void WindowProgram::signal(int number) const {
  if (pid_ > 0) kill(pid_, number);
}

void WindowProgram::stop() {
  if (pid_ <= 0) return;
  kill(pid_, SIGKILL);
  waitpid(pid_, nullptr, 0);
  pid_ = -1;
}
#endif
