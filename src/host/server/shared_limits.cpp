/*
 * Keeps three atomic counters that several threads may change without a lock; what is taken goes
 * through one compare-and-swap helper that refuses to pass a limit.
 */
#include "host/server/shared_limits.h"

#include <algorithm>

SharedLimits::SharedLimits(const LobbyRules& rules)
    : maxRooms_(rules.maxRooms),
      maxConnections_(rules.maxConnections),
      totalBytes_(rules.maxRecordingBytesTotal),
      shareBytes_(std::min(rules.room.maxRecordingBytes,
                           rules.maxRecordingBytesTotal / std::max<size_t>(1, rules.maxRooms))) {}

bool SharedLimits::take(std::atomic<size_t>& counter, size_t amount, size_t limit) {
  size_t now = counter.load();
  do {
    // Subtracting from the limit instead of adding to the count avoids overflow, and testing
    // amount first keeps the subtraction from wrapping: limit 10, amount 3 passes up to 7.
    if (amount > limit || now > limit - amount) return false;
  } while (!counter.compare_exchange_weak(now, now + amount));
  return true;
}

bool SharedLimits::openConnection() {
  return take(connections_, 1, maxConnections_);
}

void SharedLimits::closeConnection() {
  --connections_;
}

SharedLimits::RoomAnswer SharedLimits::openRoom(size_t headerBytes) {
  if (!take(rooms_, 1, maxRooms_)) return RoomAnswer::TooManyRooms;
  if (!take(taken_, held(headerBytes), totalBytes_)) {
    // The room's place was already counted, so a refusal must return it.
    --rooms_;
    return RoomAnswer::NoMemory;
  }
  return RoomAnswer::Made;
}

void SharedLimits::closeRoom(size_t recordingBytes) {
  taken_ -= held(recordingBytes);
  --rooms_;
}

bool SharedLimits::growRecording(size_t fromBytes, size_t toBytes) {
  // With a share of 100, growing 40 to 90 takes nothing, 90 to 130 takes 30.
  const size_t more = held(toBytes) - held(fromBytes);
  return more == 0 || take(taken_, more, totalBytes_);
}
