#pragma once
// The session server on the network: one port for the page's site (plain HTTP GET) and the
// rooms (WebSocket at /room/NAME), in a thread of its own. zarn-server runs one; the window's
// `zarn --host` starts one inside itself.
//
//   SessionServer server(options);
//   if (!server.start(error)) ...;      // binds (port 0: any free port), reads the site
//   server.port();                      // the port actually bound
//   server.stop();                      // every connection closed, the thread joined
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/server/room_rules.h"

// The port zarn-server takes unless told otherwise.
constexpr uint16_t DefaultServerPort = 8417;

struct ServerOptions {
  std::string address = "0.0.0.0";  // where to listen; 127.0.0.1 for this machine only
  uint16_t port = DefaultServerPort;
  std::filesystem::path site;   // the page's site, served at /; empty: none
  std::filesystem::path games;  // finished games saved here; empty: not saved
  std::vector<std::string> allowedOrigins;
  LobbyRules rules;
  // What may wait to be sent to one connection (past what is being written) before it is
  // dropped as a client that does not read.
  size_t maxQueuedBytes = size_t{1} << 20;
  // The threads that keep the rooms, each its share of them (a room's name tells which), with
  // their connections and their marks. One more thread takes the connections and serves the site.
  unsigned threads = 4;
  // How often the server pings each connection to know its round trip.
  std::chrono::milliseconds pingInterval{1000};
  // Lines of what the server does (games saved, failures); none when not set.
  std::function<void(std::string_view)> log;
};

// How the rounds of marks kept to their times: every mark interval each thread marks all its
// rooms in one round.
struct MarkRounds {
  static constexpr int64_t LateMicros = 10'000;
  uint64_t rounds = 0;
  // Rounds whose last mark was handed to its socket more than LateMicros after the round's time.
  uint64_t lateRounds = 0;
  std::chrono::microseconds latestStart{0};   // the most a round began after its time
  std::chrono::microseconds longestRound{0};  // the most from a round's time to its last mark out
  std::chrono::microseconds longestWork{0};   // the most processor time a round took
};

class SessionServer {
 public:
  explicit SessionServer(ServerOptions options);
  ~SessionServer();  // stops
  SessionServer(const SessionServer&) = delete;
  SessionServer& operator=(const SessionServer&) = delete;

  // Reads the site, binds and starts serving in a thread of its own; false and why in error.
  bool start(std::string& error);
  uint16_t port() const;
  void stop();

  // For a look from outside the thread (tests, benchmarks): the rooms and connections now.
  size_t roomCount() const;
  size_t connectionCount() const;
  MarkRounds markRounds() const;

 private:
  class Impl;
  std::shared_ptr<Impl> impl_;
};
