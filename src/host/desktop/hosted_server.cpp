#include "host/desktop/hosted_server.h"

#include <cstdio>
#include <thread>

#include "host/server/session_server.h"

namespace {
class InProcessServer : public HostedServer {
 public:
  explicit InProcessServer(ServerOptions options) : server_(std::move(options)) {}
  bool start(std::string& problem) { return server_.start(problem); }
  uint16_t port() const override { return server_.port(); }
  void waitForRoomsClosed(std::chrono::milliseconds within) override {
    // The server's rooms are its threads': looked at from here a few times a second. A room
    // is gone as soon as its end is queued to its players; their connections close once it
    // has been written, and only then may the process end, or a player far away would never
    // hear that the game is over.
    const auto end = std::chrono::steady_clock::now() + within;
    while ((server_.roomCount() > 0 || server_.connectionCount() > 0) &&
           std::chrono::steady_clock::now() < end)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }

 private:
  SessionServer server_;
};
}  // namespace

std::shared_ptr<HostedServer> HostedServer::start(std::optional<uint16_t> port,
                                                  const std::filesystem::path& games,
                                                  const std::filesystem::path& site,
                                                  std::string& problem) {
  ServerOptions options;
  const uint16_t wanted = port.value_or(DefaultServerPort);
  options.port = wanted;
  options.games = games;
  options.site = site;
  // One room or a few, beside a game on the same machine: one thread is plenty.
  options.threads = 1;
  options.log = [](std::string_view line) {
    std::fprintf(stderr, "zarn: server: %.*s\n", static_cast<int>(line.size()), line.data());
  };
  auto server = std::make_shared<InProcessServer>(std::move(options));
  std::string why;
  if (!server->start(why)) {
    problem = "cannot start the game server on port " + std::to_string(wanted) + ": " + why;
    return nullptr;
  }
  return server;
}
