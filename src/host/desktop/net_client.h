#pragma once
// One WebSocket connection to a game server, on a thread of its own: the window's thread and
// the program's hand it lines to send, and it hands every message that comes to received(), on
// its own thread. When the connection cannot be made or ends, closed() says why, once.
#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "host/desktop/net_options.h"

class NetClient {
 public:
  using Received = std::function<void(const std::string& message)>;
  using Closed = std::function<void(const std::string& why)>;

  // Connects to the room's path on the server and sends first as soon as it is open.
  NetClient(const RoomAddress& address, std::string first, Received received, Closed closed);
  // Closes the connection, if it is still open, and waits for the thread.
  ~NetClient();
  NetClient(const NetClient&) = delete;
  NetClient& operator=(const NetClient&) = delete;

  // One message (whole lines) to the server, after those sent before; from any thread. Dropped
  // once the connection is gone.
  void send(std::string message);
  // Waits until everything sent so far has been written to the connection, or it is gone, or
  // the time is up; true when it was written. For the last words before the process ends.
  bool waitSent(std::chrono::milliseconds within);

 private:
  struct Connection;
  std::shared_ptr<Connection> connection_;
};
