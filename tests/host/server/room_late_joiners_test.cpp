// Late joiners of a long game: each watcher hears exactly the room's recording so far, its mark
// after it, and then the live lines, so that every copy is the saved game; and the joiners are
// handed the room's own chunks, one set of bytes for all of them, not a copy each.
#include <gtest/gtest.h>

#include <map>

#include "host/common/net_message.h"
#include "host/server/lobby_desk.h"
#include "support/first_difference.h"

namespace {

// Small chunks, so that a recording of some hundred KiB is many of them, and no rate limit.
LobbyRules smallChunks() {
  LobbyRules rules;
  rules.room.recordingChunkBytes = 4096;
  rules.room.sharedOpenEndBytes = 512;
  rules.linesPerSecond = 1e9;
  rules.lineBurst = 1e9;
  return rules;
}

// Keys enough for a message: about 12 KiB of recording once stamped (keys of one moment share
// their time's line).
std::string someKeys(int count = 2000) {
  std::string keys;
  for (int i = 0; i < count; ++i)
    keys += "keycode 1E61\n";
  return keys;
}

// The lines of text before its first mark, and that mark's line; the rest after.
struct CatchUp {
  std::string beforeMark, mark, after;
};
CatchUp catchUpOf(const std::string& text) {
  const size_t mark = text.starts_with("mark ") ? 0 : text.find("\nmark ") + 1;
  const size_t end = text.find('\n', mark) + 1;
  return {text.substr(0, mark), text.substr(mark, end - mark), text.substr(end)};
}

}  // namespace

TEST(RoomLateJoiners, EachOfManyLateWatchersHearsTheRoomsStreamThenItsMark) {
  LobbyDesk desk(smallChunks());
  desk.seatTwo();
  // Player 2 hears the room from its start: what it heard is the room's recording so far.
  std::string stream = LobbyDesk::header(), lastMark;
  std::map<ConnectionId, std::string> copies;  // each watcher's recording
  double millis = 10;
  for (ConnectionId watcher = 10; watcher < 50; ++watcher) {
    // Between joiners, a message of keys or a single line, so that joiners come with the open
    // end large or small and chunks close at every kind of place.
    desk.say(1, watcher % 3 == 0 ? "keycode 1E61\n" : someKeys(100 + 37 * int(watcher)), millis);
    millis += 5;
    desk.tick(millis);
    const std::string heard = desk.take(2);
    stream += LobbyDesk::recordingLines(heard);
    if (auto marks = LobbyDesk::linesOf(heard, "mark"); !marks.empty()) lastMark = marks.back();
    desk.open(watcher);
    desk.say(watcher, "watch\n", millis);
    const CatchUp caught = catchUpOf(desk.take(watcher));
    const std::string expected = "seat watcher\n" + stream;
    ASSERT_TRUE(caught.beforeMark == expected)
        << firstDifference(caught.beforeMark, expected) << "watcher " << watcher;
    ASSERT_EQ(caught.mark, lastMark + "\n");
    EXPECT_EQ(LobbyDesk::recordingLines(caught.after), "") << "after the mark, control lines only";
    copies[watcher] = stream;
  }
  ASSERT_GT(stream.size(), 150u << 10);
  desk.say(1, someKeys(), millis);
  desk.say(1, "over " + std::to_string(millis) + "\n", millis);
  ASSERT_EQ(desk.saved.size(), 1u);
  const std::string& saved = desk.saved[0].second;
  stream += LobbyDesk::recordingLines(desk.take(2));
  EXPECT_TRUE(saved == stream) << firstDifference(saved, stream);
  // Every watcher's copy, the catch-up and what came live after it, is the saved game.
  for (auto& [watcher, copy] : copies) {
    copy += LobbyDesk::recordingLines(desk.take(watcher));
    EXPECT_TRUE(copy == saved) << "watcher " << watcher << ": " << firstDifference(copy, saved);
    EXPECT_TRUE(desk.closed.contains(watcher));
  }
}

TEST(RoomLateJoiners, JoinersAreHandedTheRoomsOwnChunks) {
  LobbyDesk desk(smallChunks());
  desk.seatTwo();
  for (int i = 0; i < 8; ++i)
    desk.say(1, someKeys(), 10.0 + i);
  // Two watchers, one after the other: what each is handed, message by message.
  std::vector<Outgoing> handed[2];
  for (int i = 0; i < 2; ++i) {
    Outbox out;
    desk.lobby.opened(20 + i, "abcdef", desk.at(20), out);
    desk.lobby.message(20 + i, "watch\n", desk.at(20), out);
    for (const Outgoing& message : out.messages())
      if (message.to == ConnectionId(20 + i)) handed[i].push_back(message);
  }
  // The recording's chunks are the same strings for both, held by the room and by each: no
  // copy of them was made for either joiner.
  size_t sharedBytes = 0, chunks = 0;
  for (const Outgoing& first : handed[0])
    for (const Outgoing& second : handed[1])
      if (first.text.get() == second.text.get()) {
        sharedBytes += first.text->size();
        ++chunks;
        EXPECT_GE(first.text.use_count(), 3);
      }
  EXPECT_GE(chunks, 20u);
  size_t handedBytes = 0;
  for (const Outgoing& message : handed[1])
    handedBytes += message.text->size();
  // All but the seat line, the small open end and the mark, at most a few hundred bytes.
  EXPECT_GT(sharedBytes, 90u << 10);
  EXPECT_LT(handedBytes - sharedBytes, 1024u);
}
