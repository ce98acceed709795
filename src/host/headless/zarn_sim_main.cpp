// zarn-sim: runs the program on the emulated PC in virtual time, driven by a script.
#include <cerrno>
#include <csignal>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "host/headless/sim_runner.h"
#include "shell/program.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  // Output into a pipe that closes early: the write fails and is reported, the run is not killed.
  std::signal(SIGPIPE, SIG_IGN);
  int code = runZarnSim(args, std::cout, std::cerr, zarnProgram);
  // What zarn-sim printed (its usage, its version) may sit in the buffer yet: a full disk or a
  // closed output shows only at the flush, and is no success.
  errno = 0;
  if (!std::cout.flush()) {
    // The reason, when this flush met it (a stream that failed earlier says none).
    int reason = errno;
    std::cerr << "zarn-sim: cannot write to standard output"
              << (reason != 0 ? std::string(": ") + std::strerror(reason) : std::string()) << "\n";
    return code == SimRan ? SimFailed : code;
  }
  return code;
}
