// What a hostile or broken client gets from the lobby: each bad first message refused with the
// reason and the connection closed, each bad line after it answered with an error and dropped,
// and the room and everyone else unaffected.
#include <gtest/gtest.h>

#include <algorithm>

#include "host/common/script.h"
#include "host/server/lobby_desk.h"

TEST(Lobby, BadFirstMessagesAreRefused) {
  // One case for each way to fail: an unknown first word, a room that is not there, a recording
  // header that is absent or wrong, a key event or bad value among the room's settings, a line
  // without its end, and a message over 65536 bytes.
  const std::pair<std::string, const char*> cases[] = {
      {"hello\n", "refused the first line is create, join"},
      {"move 1 1\n", "refused the first line is create, join"},
      {"join\n", "refused there is no such room"},
      {"watch\n", "refused there is no such room"},
      {"create\n", "refused create is followed by a recording's first lines"},
      {"create\nclock 12:00:00\n", "refused create is followed by a recording's first lines"},
      {"create\n" + LobbyDesk::header() + "at 5\nkey a\n", "refused the room's first lines"},
      {"create\n" + LobbyDesk::header() + "free-memory lots\n", "refused the room's first lines"},
      {"create", "refused every line ends with a line end"},
      {"create\n" + LobbyDesk::header() + std::string(70000, '#') + "\n",
       "refused a message is at most 65536 bytes"},
  };
  for (const auto& [text, refusal] : cases) {
    // A new desk for each case, so no room exists and nothing is left from the case before.
    LobbyDesk desk;
    desk.open(1, "qwerty");
    desk.say(1, text);
    const std::string heard = desk.take(1);
    EXPECT_TRUE(heard.starts_with(refusal)) << text.substr(0, 40) << " -> " << heard;
    EXPECT_TRUE(desk.closed.contains(1));
    EXPECT_EQ(desk.lobby.roomCount(), 0u);
  }
}

TEST(Lobby, ARoomIsMadeOnce) {
  LobbyDesk desk;
  desk.seatTwo();
  // Opened on abcdef, the room seatTwo has just made.
  desk.open(3);
  desk.say(3, "create\n" + LobbyDesk::header());
  EXPECT_TRUE(desk.take(3).starts_with("refused a room of that name is in play already"));
  EXPECT_EQ(desk.take(1), "");
}

TEST(Lobby, BadLinesFromASeatAreErrorsAndTheRoomGoesOn) {
  // In the last case the first line is good, but the message as a whole is too long, so that line
  // is dropped with the rest and the other seat hears nothing.
  const std::pair<std::string, const char*> cases[] = {
      {"fly 1 2\n", "error not a line of the game's talk"},
      {"move 400 1\n", "error move X Y"},
      {"keycode 1\n", "error keycode HHHH"},
      {"join\n", "error already seated"},
      {std::string(MaxScriptLineBytes + 1, 'm') + "\n", "error the line is too long"},
      {"move 1 1", "error every line ends with a line end"},
      {"keycode 1E61\n" + std::string(65536, ' ') + "\n", "error a message is at most"},
  };
  for (const auto& [text, error] : cases) {
    LobbyDesk desk;
    desk.seatTwo();
    desk.say(1, text, 5);
    EXPECT_TRUE(desk.take(1).starts_with(error)) << text.substr(0, 40);
    EXPECT_FALSE(desk.closed.contains(1));
    EXPECT_EQ(desk.take(2), "") << text.substr(0, 40);
    // The seat still works after its error. Code 1E61 is the A key's scan code 1E with the ASCII
    // code 61, recorded as key a, and no trace of the bad line's 5 ms is left in front of it.
    desk.say(1, "keycode 1E61\n", 6);
    EXPECT_EQ(LobbyDesk::recordingLines(desk.take(2)), "at 6.000000\nkey a\n");
  }
}

TEST(Lobby, TooManyRoomsOrConnectionsAreRefused) {
  LobbyRules rules;
  rules.maxRooms = 2;
  rules.maxConnections = 3;
  LobbyDesk desk(rules);
  desk.open(1, "room01");
  desk.say(1, "create\n" + LobbyDesk::header());
  desk.open(2, "room02");
  desk.say(2, "create\n" + LobbyDesk::header());
  desk.open(3, "room03");
  desk.say(3, "create\n" + LobbyDesk::header());
  EXPECT_TRUE(desk.take(3).starts_with("refused the server has too many rooms"));
  EXPECT_EQ(desk.lobby.roomCount(), 2u);
  // Frees the place of connection 3. Opened again it is the third of three, so connection 4 is the
  // one too many, refused as it opens and before it says a word.
  desk.drop(3);
  desk.open(3, "room01");
  desk.open(4, "room01");
  EXPECT_TRUE(desk.take(4).starts_with("refused the server has too many connections"));
  EXPECT_TRUE(desk.closed.contains(4));
  EXPECT_EQ(desk.lobby.connectionCount(), 3u);
}

TEST(Lobby, AFloodIsCutToTheRateAndAnEndlessOneClosed) {
  LobbyRules rules;
  rules.linesPerSecond = 10;
  rules.lineBurst = 5;
  rules.floodedLinesBeforeClose = 50;
  LobbyDesk desk(rules);
  desk.seatTwo();
  std::string flood;
  for (int i = 0; i < 10; ++i)
    flood += "keycode 1E61\n";
  desk.say(1, flood, 1000);
  const std::string heard = desk.take(1);
  // Five lines were dropped, but they are answered with a single error, so a flood does not bring
  // back a flood of answers.
  ASSERT_EQ(LobbyDesk::linesOf(heard, "error").size(), 1u) << heard;
  EXPECT_TRUE(LobbyDesk::linesOf(heard, "error")[0].starts_with("error too many lines"));
  // The burst's five lines went in, the rest were dropped; the other seat heard only those.
  const std::string other = LobbyDesk::recordingLines(desk.take(2));
  // Six lines: one time line, as all came at the same moment, and five keys.
  EXPECT_EQ(std::count(other.begin(), other.end(), '\n'), 6) << other;
  // A second later the budget has ten more lines.
  desk.say(1, flood, 2000);
  // All ten pass without an error, so a second's allowance is not cut down to the burst of five.
  EXPECT_EQ(LobbyDesk::linesOf(desk.take(1), "error").size(), 0u);
  // The clock stays at 2000 ms, so no allowance comes back and the dropped lines add up, ten a
  // pass once it is spent. That goes past fifty well within the ten passes.
  for (int i = 0; i < 10 && !desk.closed.contains(1); ++i)
    desk.say(1, flood, 2000);
  EXPECT_TRUE(desk.closed.contains(1));
  EXPECT_NE(desk.take(1).find("refused too many lines for too long"), std::string::npos);
  // Closing the flooding seat does not end the room.
  EXPECT_EQ(desk.lobby.roomCount(), 1u);
}

TEST(Lobby, LinesAfterTheFirstInOneMessageAreTheSeatsOwn) {
  LobbyDesk desk;
  // Seated by hand, because seatTwo forgets what was heard and the check below wants the header as
  // well.
  desk.open(1);
  desk.say(1, "create\n" + LobbyDesk::header());
  desk.open(2);
  desk.say(2, "join\nkeycode 1E61\n", 10);
  EXPECT_EQ(LobbyDesk::recordingLines(desk.take(1)), LobbyDesk::header() + "at 10.000000\nkey a\n");
}

TEST(Lobby, AConnectionThatAsksForNothingIsClosed) {
  LobbyRules rules;
  rules.firstMessageWithin = std::chrono::seconds(30);
  LobbyDesk desk(rules);
  desk.seatTwo();
  // Opened at 1000 ms with 30 seconds to ask, so its time is up at 31000: the tick at 30500 is too
  // early and the one at 31500 is past it.
  desk.open(3, "abcdef", 1000);
  // Looked for once a second.
  desk.tick(30500);
  EXPECT_FALSE(desk.closed.contains(3));
  desk.tick(31500);
  EXPECT_TRUE(desk.closed.contains(3));
  EXPECT_TRUE(desk.take(3).starts_with("refused nothing was asked for"));
  // A seated connection may stay silent; the limit is for the first message alone.
  EXPECT_FALSE(desk.closed.contains(1));
  // What it says afterwards is not heard.
  desk.say(3, "watch\n", 31600);
  EXPECT_EQ(desk.take(3), "");
}
