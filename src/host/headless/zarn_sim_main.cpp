// zarn-sim: runs the program on the emulated PC in virtual time, driven by a script.
#include <cstdio>

int main() {
  std::fputs("zarn-sim: not built yet\n", stderr);
  return 2;
}
