#include "host/desktop/stop_signals.h"

#include <pthread.h>
#include <signal.h>

#include <thread>

void watchStopSignals(std::function<void(int exitCode)> stop) {
  // Taken by a waiting thread rather than a handler, so that what follows a signal may do
  // anything an ordinary thread may: lock, push an event, close the window.
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  std::thread([signals, stop = std::move(stop)] {
    int taken = 0;
    while (sigwait(&signals, &taken) != 0) {
    }
    stop(128 + taken);
  }).detach();
}
