#pragma once
// One game over the net: the machine's setup and every input in the order the room took them,
// each stamped with the machine time at which every machine of the room hands it over. The room
// paces its machine time to the wall clock from the moment it was made, and promises with its
// marks that nothing more will come at or before them.
//
// Two player seats and any number of watchers. The mouse is shared as at one table: the seat
// that holds it moves the pointer; the other seat's motion only shows as its own pointer to the
// others, until it presses a button: then its pointer's place is stamped first, then the press,
// and it holds the mouse. Keys come from both seats.
//
// The room is fed lines and the clock, and answers into an Outbox: no socket in here.
#include <array>
#include <chrono>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "host/common/net_message.h"
#include "host/common/recording_writer.h"
#include "host/server/outbox.h"
#include "host/server/recording_chunks.h"
#include "host/server/room_rules.h"
#include "host/server/shared_limits.h"
#include "machine/machine_time.h"

class Room {
 public:
  using Clock = std::chrono::steady_clock;

  // header: the recording's first lines as the maker sent them (checked by the lobby, and their
  // memory taken from limits already). The recording's growth is taken from limits too.
  Room(std::string name, std::string header, Clock::time_point made, const RoomRules& rules,
       SharedLimits& limits);

  const std::string& name() const { return name_; }
  // A connection's first line (create for the maker, join, join TOKEN or watch): its seat and
  // the recording so far, or a refusal and the connection closed. True when it was seated.
  bool seat(ConnectionId who, const ClientLine& first, Clock::time_point now, Outbox& out);
  // A line from a seated connection.
  void take(ConnectionId who, const ClientLine& line, Clock::time_point now, Outbox& out);
  // After a message's lines: what they stamped goes out to everyone, with its mark.
  void flush(Clock::time_point now, Outbox& out);
  // The round trip the network measured to a connection.
  void roundTrip(ConnectionId who, std::chrono::milliseconds rtt);
  // The connection is gone: a player's seat is held for its token.
  void dropped(ConnectionId who, Clock::time_point now, Outbox& out);
  // The clock moved on: marks, the seats' states, held seats let go, an idle room closed.
  void tick(Clock::time_point now, Outbox& out);

  bool seated(ConnectionId who) const;
  // Over (or closed idle): the lobby saves it and lets it go.
  bool closed() const { return closed_; }
  // Whether any input was stamped: a room without is not worth saving.
  bool hadInputs() const { return hadInputs_; }
  const RecordingChunks& recording() const { return recording_; }
  MachineTime machineTime(Clock::time_point now) const;
  MachineTime lastMark() const { return lastMark_; }
  std::set<ConnectionId> connections() const;

 private:
  struct Seat {
    enum State { Free, Connected, Held };
    State state = Free;
    ConnectionId connection = 0;
    std::string token;
    Clock::time_point heldSince;
    std::optional<InputEvent> pointer;  // its last motion, while it does not hold the mouse
    uint32_t rttMillis = 0;
  };

  std::optional<size_t> seatOf(ConnectionId who) const;
  void stamp(const InputEvent& input, Clock::time_point now);
  void press(size_t seat, const InputEvent& buttons, Clock::time_point now);
  void sendPeer(size_t seat, Outbox& out, std::optional<ConnectionId> onlyTo = {}) const;
  void sendPeers(Outbox& out) const;
  void sendToAll(std::string text, Outbox& out, std::optional<ConnectionId> but = {}) const;
  void digest(ConnectionId who, bool player, const ClientLine& line, Outbox& out);
  void close(MachineTime at, const std::string& why, Outbox& out);

  std::string name_;
  RoomRules rules_;
  SharedLimits& limits_;
  Clock::time_point made_;
  RecordingWriter writer_;
  RecordingChunks recording_;
  size_t sent_ = 0;  // how much of the recording every reader has had
  MachineTime lastMark_{0};
  Clock::time_point lastMarkSent_;
  MachineTime lastStamp_{0};
  std::array<Seat, 2> seats_;
  std::set<ConnectionId> watchers_;
  size_t holder_ = 0;         // the seat that holds the mouse
  uint16_t buttonsDown_ = 0;  // the buttons as the recording has them
  std::optional<Clock::time_point> lastPlayerSeen_;
  Clock::time_point lastPeers_;
  std::map<MachineTime, uint64_t> digests_;
  std::set<MachineTime> desyncs_;
  bool hadInputs_ = false;
  bool outOfMemory_ = false;  // an input found no memory left for it: the game is over
  bool closed_ = false;
};
