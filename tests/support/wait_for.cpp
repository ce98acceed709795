/*
 * Polls a condition every 50 ms until it holds or the time is up, with one last try after the
 * deadline.
 */
#include "support/wait_for.h"

#include <thread>

using namespace std::chrono_literals;

bool waitFor(std::chrono::seconds within, const std::function<bool()>& reached) {
  auto end = std::chrono::steady_clock::now() + within;
  while (std::chrono::steady_clock::now() < end) {
    if (reached()) return true;
    std::this_thread::sleep_for(50ms);
  }
  return reached();
}
