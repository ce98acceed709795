#pragma once
// The real zarn, started by a test in a folder of the test's own on the test's X server, as a
// player starts it from a terminal in that folder: standard output and error into stdout.txt
// and stderr.txt there, a line for every frame drawn in frames.log, the player's home in the
// folder so that no run reads or writes the real one, and no sound device. Killed and waited
// for when it goes, whether the test passed or not.
#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

class WindowProgram {
 public:
  WindowProgram() = default;
  ~WindowProgram() { stop(); }
  WindowProgram(const WindowProgram&) = delete;
  WindowProgram& operator=(const WindowProgram&) = delete;

  // Starts zarn at 640 x 480 (ZARN_SCALE=2) in folder; environment comes over the defaults,
  // an empty value unsets the variable; arguments go on its command line. False when it could
  // not be started.
  bool start(const std::string& display, const std::filesystem::path& folder,
             const std::map<std::string, std::string>& environment = {},
             const std::vector<std::string>& arguments = {});
  pid_t pid() const { return pid_; }
  bool running() const { return pid_ > 0; }
  // The exit code once the process has ended (128 + the signal that ended it), or nothing if it
  // is still running when the time is up.
  std::optional<int> exitCode(std::chrono::seconds within);
  void signal(int number) const;
  // Kills the process if it runs and waits for it.
  void stop();

 private:
  pid_t pid_ = -1;
};
