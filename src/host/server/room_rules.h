#pragma once
// The numbers a server keeps its rooms and connections to. The defaults are what zarn-server
// runs with; the tests shrink them to reach each limit quickly.
#include <chrono>
#include <cstddef>
#include <cstdint>

struct RoomRules {
  // A mark at least this often; every stamped input gets one at once as well. A round's mark is
  // left out when an input's went out less than half of this before, so that marks are never
  // more than one and a half of it apart (30 ms: a client never waits 50 ms for one).
  std::chrono::milliseconds markInterval{20};
  // How often each seat hears the others' state when nothing changed.
  std::chrono::milliseconds peerInterval{1000};
  // A dropped player's seat is kept this long for its token; a room with no player connected
  // this long is closed.
  std::chrono::seconds seatHold{300};
  // The room's recording may grow to this; then the game is over (a long evening's mouse
  // motion stays far below it).
  size_t maxRecordingBytes = 16u << 20;
  // The recording is kept in chunks of at most this, shared with the late joiners being sent
  // them; a joiner closes the open end as a chunk of its own once it holds this much.
  size_t recordingChunkBytes = 64u << 10;
  size_t sharedOpenEndBytes = 4u << 10;
  // The digests kept for comparing: the last seconds of machine time.
  size_t digestsKept = 64;
};

struct LobbyRules {
  RoomRules room;
  size_t maxRooms = 2000;
  size_t maxConnections = 5000;
  // The rooms' recordings together never take more than this; each room is sure of an equal
  // share of it (this over maxRooms: 512 KiB by default, some hours of play) and may grow past
  // it, up to its own bound, while the total has room.
  size_t maxRecordingBytesTotal = size_t{1} << 30;
  size_t maxMessageBytes = 64u << 10;
  // Lines a second a connection may send, and the burst it may save up.
  double linesPerSecond = 300;
  double lineBurst = 600;
  // A connection that has not said what it wants (create, join or watch) this long after it
  // opened is closed: a seat's slot is not for keeping.
  std::chrono::seconds firstMessageWithin{30};
  // A connection whose lines were dropped for flooding this many times is closed.
  uint64_t floodedLinesBeforeClose = 6000;
};
