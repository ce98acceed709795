#pragma once
// zarn --host: the game server in this process, on a thread of its own, for as long as the
// window runs.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

class HostedServer {
 public:
  virtual ~HostedServer() = default;
  // Starts the server on port (none: the server's usual port; 0: any free one), saving each
  // finished game as a recording in games and serving the page's site from site (empty:
  // none); nothing, with the reason, when it cannot (the port taken).
  static std::shared_ptr<HostedServer> start(std::optional<uint16_t> port,
                                             const std::filesystem::path& games,
                                             const std::filesystem::path& site,
                                             std::string& problem);
  // The port it listens on.
  virtual uint16_t port() const = 0;
  // Waits until every room has been closed (and its game saved), or the time is up: the window's
  // program has ended and the process is about to.
  virtual void waitForRoomsClosed(std::chrono::milliseconds within) = 0;
};
