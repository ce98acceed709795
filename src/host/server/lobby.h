#pragma once
// Every room of a server and every connection to it, without a socket: the network's side says
// a connection opened on a room's address, hands over its messages and says when it is gone;
// the lobby reads the lines, refuses what is not to be taken (with a message, leaving the room
// and the others alone), seats, makes and closes rooms, and saves each finished game.
//
// A server may keep several lobbies, one to a thread, each with its share of the rooms; they
// count their rooms, connections and recordings against one SharedLimits.
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "host/server/line_budget.h"
#include "host/server/outbox.h"
#include "host/server/recording_chunks.h"
#include "host/server/room.h"
#include "host/server/room_rules.h"
#include "host/server/shared_limits.h"

class Lobby {
 public:
  using Clock = std::chrono::steady_clock;
  // Keeps a finished game's recording (a room that had inputs); the room's name with it.
  using SaveGame = std::function<void(const std::string& room, const RecordingChunks& recording)>;

  // limits: shared with the server's other lobbies; none: this lobby's own.
  explicit Lobby(const LobbyRules& rules, SaveGame save = {},
                 std::shared_ptr<SharedLimits> limits = {});
  ~Lobby();

  // A connection on the address of a room (its name checked by the caller). False, with a
  // refusal in out, when there are too many connections already.
  bool opened(ConnectionId who, std::string_view room, Clock::time_point now, Outbox& out);
  // One message of one or more lines, each ending "\n".
  void message(ConnectionId who, std::string_view text, Clock::time_point now, Outbox& out);
  void closed(ConnectionId who, Clock::time_point now, Outbox& out);
  void roundTrip(ConnectionId who, std::chrono::milliseconds rtt);
  // The clock moved on: marks, the seats' states, idle rooms closed; run it every mark interval.
  void tick(Clock::time_point now, Outbox& out);

  size_t roomCount() const { return rooms_.size(); }
  size_t connectionCount() const { return connections_.size(); }
  const LobbyRules& rules() const { return rules_; }
  const SharedLimits& limits() const { return *limits_; }

 private:
  struct Connection {
    std::string room;
    bool seated = false;
    LineBudget budget;
    uint64_t flooded = 0;
    Clock::time_point opened;
  };
  void firstMessage(ConnectionId who, Connection& connection, std::string_view text,
                    Clock::time_point now, Outbox& out);
  void line(ConnectionId who, Connection& connection, Room& room, std::string_view text,
            Clock::time_point now, Outbox& out);
  using Rooms = std::map<std::string, std::unique_ptr<Room>, std::less<>>;
  void letGoIfClosed(Rooms::iterator room);

  LobbyRules rules_;
  SaveGame save_;
  std::shared_ptr<SharedLimits> limits_;
  std::map<ConnectionId, Connection> connections_;
  Rooms rooms_;
  Clock::time_point lastSweep_{};
};
