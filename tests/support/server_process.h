#pragma once
// zarn-server as a process of its own, started by a test on 127.0.0.1 and killed by it as a
// machine that goes down would be: no goodbye to anyone, its rooms gone with it.
#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <filesystem>

class ServerProcess {
 public:
  // Starts zarn-server on port (0: any free one), its output and games in folder, and waits
  // until it says the port it listens on; port() is 0 when it does not within the wait.
  ServerProcess(const std::filesystem::path& folder, uint16_t port,
                std::chrono::seconds within = std::chrono::seconds(60));
  ~ServerProcess();  // killed, if it still runs
  ServerProcess(const ServerProcess&) = delete;
  ServerProcess& operator=(const ServerProcess&) = delete;

  uint16_t port() const { return port_; }
  // SIGKILL, and the process waited for.
  void kill();

 private:
  pid_t pid_ = -1;
  uint16_t port_ = 0;
};
