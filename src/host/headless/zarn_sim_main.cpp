// zarn-sim: runs the program on the emulated PC in virtual time, driven by a script.
#include <csignal>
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
  if (!std::cout.flush()) {
    std::cerr << "zarn-sim: cannot write to standard output\n";
    return code == SimRan ? SimFailed : code;
  }
  return code;
}
