// The memory the rooms' recordings take, one total for the server: each room is sure of its
// share, a room may grow past it while the total has room, and when the total is full a new room
// is refused and a room past its share ends its game, with a message, while the others go on.
#include <gtest/gtest.h>

#include "host/server/lobby_desk.h"
#include "host/server/server_command_line.h"
#include "host/server/shared_limits.h"

namespace {

LobbyRules fourRoomsOf(size_t totalBytes) {
  LobbyRules rules;
  rules.maxRooms = 4;
  rules.maxRecordingBytesTotal = totalBytes;
  return rules;
}

}  // namespace

TEST(SharedLimits, EachRoomIsSureOfItsShareAndTheTotalIsNeverPassed) {
  SharedLimits limits(fourRoomsOf(4000));
  EXPECT_EQ(limits.shareBytes(), 1000u);
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(limits.openRoom(100), SharedLimits::RoomAnswer::Made) << i;
  EXPECT_EQ(limits.openRoom(100), SharedLimits::RoomAnswer::TooManyRooms);
  EXPECT_EQ(limits.recordingBytesTaken(), 4000u);
  // Within its share a room takes nothing more; past it, nothing is left.
  EXPECT_TRUE(limits.growRecording(100, 1000));
  EXPECT_FALSE(limits.growRecording(1000, 1001));
  limits.closeRoom(1000);
  EXPECT_EQ(limits.recordingBytesTaken(), 3000u);
  EXPECT_TRUE(limits.growRecording(1000, 1900));
  EXPECT_EQ(limits.recordingBytesTaken(), 3900u);
  // A free seat for a room, but not the memory for its share.
  EXPECT_EQ(limits.openRoom(100), SharedLimits::RoomAnswer::NoMemory);
  EXPECT_EQ(limits.rooms(), 3u);
  limits.closeRoom(1900);
  EXPECT_EQ(limits.openRoom(100), SharedLimits::RoomAnswer::Made);
}

TEST(SharedLimits, AShareIsAtMostARoomsOwnBound) {
  LobbyRules rules = fourRoomsOf(size_t{1} << 40);
  EXPECT_EQ(SharedLimits(rules).shareBytes(), rules.room.maxRecordingBytes);
  EXPECT_EQ(SharedLimits(LobbyRules{}).shareBytes(), (size_t{1} << 30) / 2000);
}

TEST(RecordingsMemory, ARoomPastItsShareEndsItsGameWhenTheTotalIsFull) {
  const size_t share = 1024;
  ASSERT_LT(LobbyDesk::header().size(), share / 2);
  LobbyDesk desk(fourRoomsOf(4 * share));
  desk.seatTwo();
  desk.open(5, "bbbbbb");
  desk.say(5, "create\n" + LobbyDesk::header());
  desk.take(5);
  const SharedLimits& limits = desk.lobby.limits();
  EXPECT_EQ(limits.recordingBytesTaken(), 2 * share);
  // Room abcdef grows past its share and twice as far, into what a new room would need.
  double millis = 1;
  while (limits.recordingBytesTaken() <= 3 * share) {
    desk.say(1, "keycode 1E61\n", millis++);
    ASSERT_FALSE(desk.closed.contains(1));
  }
  desk.open(7, "cccccc");
  desk.say(7, "create\n" + LobbyDesk::header());
  EXPECT_EQ(desk.take(7), "refused the server's memory for games is full: try again later\n");
  EXPECT_TRUE(desk.closed.contains(7));
  desk.drop(7);
  while (!desk.closed.contains(1) && millis < 1000)
    desk.say(1, "keycode 1E61\n", millis++);
  ASSERT_TRUE(desk.closed.contains(1));
  EXPECT_LE(limits.recordingBytesTaken(), 4 * share);
  const std::string heard = desk.take(2);
  EXPECT_NE(heard.find("error the server's memory for games is full: the game is over\nover "),
            std::string::npos);
  // What the players heard is the saved game, every input in it.
  ASSERT_EQ(desk.saved.size(), 1u);
  EXPECT_EQ(desk.saved[0].second, LobbyDesk::header() + LobbyDesk::recordingLines(heard));
  // The other room goes on within its share, and the memory let go makes room for a new one.
  desk.say(5, "keycode 1E61\n", millis);
  EXPECT_EQ(LobbyDesk::recordingLines(desk.take(5)), "at " + std::to_string(millis) + "\nkey a\n");
  desk.open(8, "dddddd");
  desk.say(8, "create\n" + LobbyDesk::header());
  EXPECT_TRUE(desk.take(8).starts_with("seat 1 "));
}

TEST(RecordingsMemory, TheTotalIsSetOnTheCommandLine) {
  const std::pair<std::vector<std::string>, size_t> good[] = {
      {{}, size_t{1} << 30},
      {{"--max-recordings-mib", "64"}, size_t{64} << 20},
      {{"--max-recordings-mib=1"}, size_t{1} << 20},
  };
  for (const auto& [args, bytes] : good) {
    ServerCommandLine line = parseServerCommandLine(args);
    ASSERT_TRUE(line.ok()) << line.error;
    EXPECT_EQ(line.options.rules.maxRecordingBytesTotal, bytes);
  }
  for (const char* bad : {"0", "lots", "2000000"}) {
    ServerCommandLine line = parseServerCommandLine({"--max-recordings-mib", bad});
    EXPECT_NE(line.error.find("--max-recordings-mib"), std::string::npos) << bad;
  }
}
