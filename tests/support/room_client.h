#pragma once
// A plain client of zarn-server for tests and benchmarks: one WebSocket connection to a room,
// lines sent, messages read. Every wait has a generous deadline so that a server that never
// answers fails the test instead of hanging it; nothing is timed.
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

struct RoomClientOptions {
  std::optional<std::string> origin;  // an Origin header, as a page's browser sends one
  std::optional<std::string> host;    // the Host header; default 127.0.0.1:PORT
  int receiveBufferBytes = 0;         // a small socket buffer, for a client that never reads
};

class RoomClient {
 public:
  using Wait = std::chrono::milliseconds;
  static constexpr Wait Patience = std::chrono::seconds(30);

  RoomClient();
  ~RoomClient();
  // Connects to ws://127.0.0.1:port + target. False when the upgrade was refused or failed:
  // error() then holds the HTTP status ("404", "403") or what went wrong.
  bool connect(uint16_t port, const std::string& target, const RoomClientOptions& options = {});
  bool send(const std::string& text);
  bool sendBinary(const std::string& bytes);
  // The next message; nothing once the connection is closed (or nothing came in time).
  std::optional<std::string> receive(Wait wait = Patience);
  // Messages until one holds a line that starts with prefix; that line, or nothing when the
  // connection closed first or the wait (for the whole search) ran out. Every message read is
  // added to heard.
  std::optional<std::string> receiveLine(const std::string& prefix, Wait wait = Patience);
  // Reads until the server closes the connection (within the wait); true when it did.
  bool receiveUntilClosed(Wait wait = Patience);
  void close();
  const std::string& error() const { return error_; }

  std::string heard;

 private:
  struct Parts;
  std::unique_ptr<Parts> parts_;
  std::string error_;
};

struct HttpAnswer {
  int status = 0;
  std::string body;
  std::string contentType;
};
// A plain GET (or HEAD) of target from 127.0.0.1:port.
HttpAnswer httpGet(uint16_t port, const std::string& target, bool head = false);
