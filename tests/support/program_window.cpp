/*
 * Finds a program's window and describes its state by running command line tools and reading their
 * answers. onDisplay wraps a command with its display and time limit, and toolAnswer runs it.
 * shownWindow and programState ask running first, which works only for a child of this process.
 */
#ifdef ZARN_DESKTOP_PROGRAM
#include "support/program_window.h"

#include <sys/wait.h>

#include <cstdio>
#include <thread>

namespace {

// Whether the program has not ended; it is left for its starter to collect.
bool running(pid_t program) {
  // Zeroed first, because with WNOHANG a child that has not ended leaves si_pid at 0. WNOWAIT
  // keeps the exit status for the later wait that collects it.
  siginfo_t info{};
  return program > 0 &&
         waitid(P_PID, static_cast<id_t>(program), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
         info.si_pid == 0;
}
}  // namespace

// Only standard output is read and the exit status is dropped, so a failed tool usually looks like
// an empty answer. Line ends between lines stay.
std::string toolAnswer(const std::string& command) {
  std::string output;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[256];
    while (fgets(buffer, sizeof buffer, pipe) != nullptr)
      output += buffer;
    pclose(pipe);
  }
  while (!output.empty() && (output.back() == '\n' || output.back() == ' '))
    output.pop_back();
  return output;
}

// Gives "DISPLAY=:5 timeout -k 5 30 xdotool ...": ended after 30 seconds, killed 5 later if still
// there. Both hold for the first command of a pipeline only.
std::string onDisplay(const std::string& display, const std::string& command,
                      std::chrono::seconds within) {
  return "DISPLAY=" + display + " timeout -k 5 " + std::to_string(within.count()) + " " + command;
}

std::string shownWindow(const std::string& display, pid_t program,
                        const std::filesystem::path& frameLog, std::chrono::seconds within) {
  const auto end = std::chrono::steady_clock::now() + within;
  while (std::chrono::steady_clock::now() < end && running(program)) {
    std::error_code error;
    // On failure file_size returns a huge number, so error must be looked at after it.
    if (std::filesystem::file_size(frameLog, error) > 0 && !error) {
      std::string found =
          toolAnswer(onDisplay(display, "xdotool search --all --onlyvisible --pid " +
                                            std::to_string(program) + " --name '^Zarn( |$)'"));
      // A line end inside the answer means several windows matched; which one stays is not yet
      // known, so it looks again.
      if (!found.empty() && found.find('\n') == std::string::npos) return found;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return {};
}

std::string programState(const std::string& display, pid_t program,
                         const std::filesystem::path& frameLog) {
  const std::string proc = "/proc/" + std::to_string(program);
  std::string text = "the program (pid " + std::to_string(program) + ") ";
  // An ended program has no exe link or threads left to describe.
  if (!running(program)) return text + "has ended\n";
  std::error_code error;
  text += "runs " + std::filesystem::read_symlink(proc + "/exe", error).string() + "\n";
  text += toolAnswer("grep -E '^(State|Threads):' " + proc + "/status") + "\n";
  const uintmax_t logged = std::filesystem::file_size(frameLog, error);
  text +=
      error ? std::string("no frame log\n") : "frame log: " + std::to_string(logged) + " bytes\n";
  // The %@ makes xdotool name every window found, not just the first.
  text += "its windows: " +
          toolAnswer(onDisplay(display, "xdotool search --all --pid " + std::to_string(program) +
                                            " --name '.*' getwindowname %@")) +
          "\n";
  // Where each thread waits, when a debugger is at hand.
  text +=
      toolAnswer("command -v gdb >/dev/null && timeout -k 5 60 gdb -p " + std::to_string(program) +
                 " -batch -nx -ex 'thread apply all bt 24' 2>/dev/null | grep -E '^(Thread|#)'");
  return text + "\n";
}
#endif
