// The delaying proxy as a program of its own, for the page's tests (run from node): a long and
// uneven line in front of a server's port on this machine.
//   zarn-delaying-proxy TARGET_PORT SHORTEST_MS LONGEST_MS
// It says the port it listens on ("listening on 127.0.0.1:PORT") and runs until its standard
// input closes (the test that started it is gone) or a signal ends it.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "support/delaying_proxy.h"

namespace {
// A whole number from low to high; -1 for anything else.
long number(const char* text, long low, long high) {
  std::string word(text);
  if (word.empty() || word.size() > 6 || word.find_first_not_of("0123456789") != std::string::npos)
    return -1;
  const long value = std::stol(word);
  return value < low || value > high ? -1 : value;
}
}  // namespace

int main(int argc, char** argv) {
  const long target = argc == 4 ? number(argv[1], 1, 65535) : -1;
  const long shortest = argc == 4 ? number(argv[2], 0, 60000) : -1;
  const long longest = argc == 4 ? number(argv[3], 0, 60000) : -1;
  if (target < 0 || shortest < 0 || longest < shortest) {
    std::fprintf(stderr,
                 "usage: zarn-delaying-proxy TARGET_PORT SHORTEST_MS LONGEST_MS\n"
                 "  (a port 1..65535; 0 <= SHORTEST_MS <= LONGEST_MS <= 60000)\n");
    return 2;
  }
  DelayingProxy proxy(static_cast<uint16_t>(target), std::chrono::milliseconds(shortest),
                      std::chrono::milliseconds(longest));
  if (proxy.port() == 0) {
    std::fprintf(stderr, "zarn-delaying-proxy: cannot listen on 127.0.0.1\n");
    return 1;
  }
  std::printf("listening on 127.0.0.1:%u\n", static_cast<unsigned>(proxy.port()));
  std::fflush(stdout);
  char byte;
  while (read(STDIN_FILENO, &byte, 1) > 0) {
  }
  return 0;
}
