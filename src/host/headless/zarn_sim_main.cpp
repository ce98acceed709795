// zarn-sim: runs the program on the emulated PC in virtual time, driven by a script.
#include <iostream>
#include <string>
#include <vector>

#include "host/headless/sim_runner.h"
#include "shell/program.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  return runZarnSim(args, std::cout, std::cerr, zarnProgram);
}
