#pragma once
// What the window's title says in a game over the net: the room's address, this window's seat
// (or that it watches), the other seats' state and round trip, and what has gone wrong: the
// connection being made again, the game that cannot go on, the machines that went apart.
#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "host/common/net_message.h"
#include "machine/machine_time.h"

// Another seat as the server last told of it.
struct NetPeer {
  ServerLine::PeerState state = ServerLine::Gone;
  bool holding = false;
  uint32_t rttMillis = 0;  // as the server measures it
};

struct NetTitleState {
  std::string address;              // as the others join with it
  int seat = 0;                     // 1, 2, or 0 for a watcher
  std::map<int, NetPeer> peers;     // by seat; this window's own is passed over
  bool reconnecting = false;        // the connection dropped and is being made again
  std::optional<std::string> lost;  // why the game cannot go on
  std::optional<MachineTime> desyncAt;
  bool over = false;
};

std::string netTitle(const NetTitleState& state);
// A machine time as the player reads it: seconds with a tenth.
std::string shownSeconds(MachineTime time);
