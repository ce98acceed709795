#pragma once
// The window's words for a game over the net, taken off the command line before the rest goes
// to the game:
//   --host [PORT]              a server in this process, a room on it, this window its player 1
//   --join HOST:PORT/ROOM      a seat in a room of a server elsewhere (or of a --host window)
//   --watch                    with --join: a watcher's place, no seat
//   --token TOKEN              with --join: take back the seat this token was given for
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Where a room is: a server's host name or address, its port, the room's name.
struct RoomAddress {
  std::string host;
  uint16_t port = 0;
  std::string room;
  bool operator==(const RoomAddress&) const = default;
};

// HOST:PORT/ROOM (an IPv6 address in brackets: [::1]:PORT/ROOM). Nothing, with the reason,
// for anything else.
std::optional<RoomAddress> readRoomAddress(std::string_view text, std::string& problem);
// The address as --join takes it.
std::string roomAddressText(const RoomAddress& address);

struct NetOptions {
  enum class Role : uint8_t { Alone, Host, Join };
  Role role = Role::Alone;
  std::optional<uint16_t> hostPort;  // --host PORT; none: the server's usual port
  RoomAddress join;                  // --join
  bool watch = false;                // --watch
  std::string token;                 // --token
  bool operator==(const NetOptions&) const = default;
};

// Takes the net words out of parameters; what stays is the game's. Nothing, with the reason,
// when they do not make sense (a bad address, --watch without --join ...).
std::optional<NetOptions> takeNetOptions(std::vector<std::string>& parameters,
                                         std::string& problem);

// ZARN_REJOIN_SECS: how long a window whose connection dropped goes on trying to take its seat
// back, 1 to 86400 whole seconds; nothing for anything else.
std::optional<std::chrono::seconds> rejoinSeconds(std::string_view text);
