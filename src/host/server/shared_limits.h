#pragma once
// What every room of one server counts against together, whichever of the server's threads keeps
// the room: the rooms, the connections, and the memory the rooms' recordings take.
//
// The recordings' memory is one total for the process. Each room is sure of an equal share of it
// (the total over the most rooms there may be, at most a room's own bound), taken when the room
// is made; a room may grow past its share while the total has room. So a room within its share
// is never cut short by the others, and the total is never passed: when it is full, a new room is
// refused and a room past its share ends its game.
#include <atomic>
#include <cstddef>

#include "host/server/room_rules.h"

class SharedLimits {
 public:
  explicit SharedLimits(const LobbyRules& rules);

  // A new connection: false when there are as many as there may be.
  bool openConnection();
  void closeConnection();

  enum class RoomAnswer { Made, TooManyRooms, NoMemory };
  // A new room whose recording starts with headerBytes.
  RoomAnswer openRoom(size_t headerBytes);
  // The room is let go with a recording of recordingBytes: its memory is free again.
  void closeRoom(size_t recordingBytes);
  // A room's recording grows from fromBytes to toBytes: false (and nothing taken) when the total
  // has no room for it.
  bool growRecording(size_t fromBytes, size_t toBytes);

  size_t rooms() const { return rooms_.load(); }
  size_t connections() const { return connections_.load(); }
  // The recordings' memory taken: every room's recording, or its share when it is smaller.
  size_t recordingBytesTaken() const { return taken_.load(); }
  size_t shareBytes() const { return shareBytes_; }

 private:
  size_t held(size_t recordingBytes) const {
    return recordingBytes > shareBytes_ ? recordingBytes : shareBytes_;
  }
  bool take(std::atomic<size_t>& counter, size_t amount, size_t limit);

  size_t maxRooms_, maxConnections_, totalBytes_, shareBytes_;
  std::atomic<size_t> rooms_{0}, connections_{0}, taken_{0};
};
