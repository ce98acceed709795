#ifdef ZARN_DESKTOP_PROGRAM
#include "support/window_program.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <thread>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

bool WindowProgram::start(const std::string& display, const fs::path& folder,
                          const std::map<std::string, std::string>& environment,
                          const std::vector<std::string>& arguments) {
  stop();
  // The frame log of a run before would say a picture is shown before this run has one.
  std::error_code error;
  fs::remove(folder / "frames.log", error);
  pid_ = fork();
  if (pid_ == 0) {
    if (chdir(folder.c_str()) != 0) _exit(126);
    int errors = open("stderr.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int output = open("stdout.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(errors, 2);
    dup2(output, 1);
    // Nothing of the test's but the three: a server the test runs in its own process must not
    // live on in the window's (its listening socket inherited would still take connections
    // after the test stopped it, and keep its port from a server started again).
    close_range(3, ~0U, 0);
    setenv("DISPLAY", display.c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("ZARN_SCALE", "2", 1);
    // A line for each frame drawn: the window that stays is there once one is.
    setenv("ZARN_FRAME_LOG", "frames.log", 1);
    setenv("HOME", folder.c_str(), 1);
    for (const char* name :
         {"ZARN_INTEGER_SCALE", "BLASTER", "ZARN_DATA", "XDG_CONFIG_HOME", "XDG_STATE_HOME"})
      unsetenv(name);
    for (const auto& [name, value] : environment) {
      if (value.empty()) {
        unsetenv(name.c_str());
      } else {
        setenv(name.c_str(), value.c_str(), 1);
      }
    }
    std::vector<char*> words{const_cast<char*>("zarn")};
    for (const std::string& argument : arguments)
      words.push_back(const_cast<char*>(argument.c_str()));
    words.push_back(nullptr);
    execv(ZARN_DESKTOP_PROGRAM, words.data());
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
