#pragma once
// The control lines of a game over the net (docs/NETPLAY.md), both ways, read strictly: a line
// is exactly one of these or it is refused with the reason. Everything a server sends that is no
// control line is a line of the room's recording, for the follower's recording reader.
//
// Client to server:  create | join [TOKEN] | watch | move X Y | buttons none|left|right|
//                    left+right | keycode HHHH | ping N | digest MS HEX | over MS | bye
// Server to client:  seat 1|2 TOKEN | seat watcher | mark MS | peer N connected|held|gone
//                    holding=0|1 rtt=MS | pointer N X Y | desync MS | over MS | pong N |
//                    error TEXT | refused TEXT
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "machine/input_event.h"
#include "machine/machine_time.h"

// A seat's secret: 32 hexadecimal digits (128 bits).
constexpr size_t SeatTokenChars = 32;
// A room's name in its address /room/NAME: 6 to 32 of a-z and 0-9.
constexpr size_t RoomNameMinChars = 6;
constexpr size_t RoomNameMaxChars = 32;
bool isRoomName(std::string_view name);
bool isSeatToken(std::string_view token);

struct ClientLine {
  enum Kind : uint8_t { Create, Join, Watch, Move, Buttons, Keycode, Ping, Digest, Over, Bye };
  Kind kind = Bye;
  std::string token;       // Join: the seat's token; empty asks for a free seat
  InputEvent input;        // Move, Buttons, Keycode: what the person did
  uint64_t counter = 0;    // Ping
  MachineTime time{0};     // Digest, Over
  uint64_t frameHash = 0;  // Digest
  bool operator==(const ClientLine&) const = default;
};

struct ServerLine {
  enum Kind : uint8_t { Seat, Mark, Peer, Pointer, Desync, Over, Pong, Error, Refused };
  enum PeerState : uint8_t { Connected, Held, Gone };
  Kind kind = Mark;
  int seat = 0;            // Seat: 1, 2, or 0 for a watcher; Peer, Pointer: whose
  std::string token;       // Seat 1 and 2
  MachineTime time{0};     // Mark, Desync, Over
  PeerState peer = Gone;   // Peer
  bool holding = false;    // Peer: holds the mouse
  uint32_t rttMillis = 0;  // Peer: the round trip the server measured to that seat
  int x = 0, y = 0;        // Pointer
  uint64_t counter = 0;    // Pong
  std::string text;        // Error, Refused: printable ASCII only
  bool operator==(const ServerLine&) const = default;
};

// A line read, or why it is none (for an error line back to its sender).
template <typename Line>
struct LineRead {
  std::optional<Line> line;
  std::string error;
};

// One line without its line end.
LineRead<ClientLine> readClientLine(std::string_view text);
LineRead<ServerLine> readServerLine(std::string_view text);
// Whether a line from a server is a control line (its first word is one of the server's
// keywords); if not, it is a line of the recording.
bool isControlLine(std::string_view text);

// A line with its line end. Texts of error and refused are made printable (\xNN) and cut.
std::string clientLineText(const ClientLine& line);
std::string serverLineText(const ServerLine& line);

// The 16 hexadecimal digits of a frame's hash, and back.
std::string frameHashText(uint64_t hash);
std::optional<uint64_t> frameHashFromText(std::string_view text);
