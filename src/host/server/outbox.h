#pragma once
// What the rooms have to say, gathered while they take a message or a tick, for the network's
// side to hand to each connection afterwards: the rooms themselves never touch a socket.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

using ConnectionId = uint64_t;

struct Outgoing {
  ConnectionId to = 0;
  std::shared_ptr<const std::string> text;  // one or more lines; shared by a room's readers
  bool closeAfter = false;                  // the connection is closed once the text is out
};

class Outbox {
 public:
  void send(ConnectionId to, std::shared_ptr<const std::string> text) {
    messages_.push_back({to, std::move(text), false});
  }
  void send(ConnectionId to, std::string text) {
    send(to, std::make_shared<const std::string>(std::move(text)));
  }
  // The text, then the connection closed.
  void sendLast(ConnectionId to, std::string text) {
    messages_.push_back({to, std::make_shared<const std::string>(std::move(text)), true});
  }
  std::vector<Outgoing>& messages() { return messages_; }
  const std::vector<Outgoing>& messages() const { return messages_; }

 private:
  std::vector<Outgoing> messages_;
};
