#pragma once
// No write may make a file longer than it is, as on a disk with no room left: the limit on the
// size of the files this process writes, at 0 (the signal such a write raises ignored), for
// as long as the object lives.
#include <signal.h>
#include <sys/resource.h>

class FullDisk {
 public:
  FullDisk() {
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGXFSZ, &ignore, &previousSignal_);
    getrlimit(RLIMIT_FSIZE, &previousLimit_);
    rlimit none = previousLimit_;
    none.rlim_cur = 0;
    setrlimit(RLIMIT_FSIZE, &none);
  }
  ~FullDisk() {
    setrlimit(RLIMIT_FSIZE, &previousLimit_);
    sigaction(SIGXFSZ, &previousSignal_, nullptr);
  }
  FullDisk(const FullDisk&) = delete;
  FullDisk& operator=(const FullDisk&) = delete;

 private:
  struct sigaction previousSignal_ = {};
  rlimit previousLimit_ = {};
};
