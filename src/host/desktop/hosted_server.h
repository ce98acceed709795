#pragma once
// zarn --host: the game server in this process, on a thread of its own, for as long as the
// window runs.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class HostedServer {
 public:
  virtual ~HostedServer() = default;
  // Starts the server on port (none: the server's usual port; 0: any free one); nothing, with
  // the reason, when it cannot (the port taken).
  static std::shared_ptr<HostedServer> start(std::optional<uint16_t> port, std::string& problem);
  // The port it listens on.
  virtual uint16_t port() const = 0;
};
