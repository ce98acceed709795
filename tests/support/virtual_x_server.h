#pragma once
// A virtual X server of the test's own (Xvfb), for the tests that drive the real window.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

// A virtual X server of our own, on the first free display number, with one screen of the
// size given (width x height x depth, as Xvfb takes it). No window manager runs on it, so
// windows have no frame.
class Xvfb {
 public:
  explicit Xvfb(const std::string& screen = "1024x768x24") {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return;
    // Made before the fork: a child of a test with threads allocates nothing (another thread may
    // have held the allocator's lock at the fork).
    const std::string fd = std::to_string(pipeFds[1]);
    pid_ = fork();
    if (pid_ == 0) {
      close(pipeFds[0]);
      int devNull = open("/dev/null", O_WRONLY);
      dup2(devNull, 1);
      dup2(devNull, 2);
      execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten",
             "tcp", static_cast<char*>(nullptr));
      _exit(127);
    }
    close(pipeFds[1]);
    pollfd ready{pipeFds[0], POLLIN, 0};
    std::string number;
    while (poll(&ready, 1, 60000) > 0) {
      char c;
      if (read(pipeFds[0], &c, 1) != 1 || c == '\n') break;
      number += c;
    }
    close(pipeFds[0]);
    if (!number.empty()) display_ = ":" + number;
  }
  ~Xvfb() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    // A server that does not end on its own is ended.
    for (int i = 0; i < 200 && waitpid(pid_, nullptr, WNOHANG) == 0; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (waitpid(pid_, nullptr, WNOHANG) == 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  const std::string& display() const { return display_; }

 private:
  pid_t pid_ = -1;
  std::string display_;
};
