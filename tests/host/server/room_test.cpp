// A room's rules, without a network: who sits where, what is stamped into the recording and at
// which machine time, the shared mouse, marks, tokens, the seats' states, digests, the end.
#include <gtest/gtest.h>

#include "host/server/lobby_desk.h"

namespace {

// Plays a room through LobbyDesk, which feeds in connections' lines at chosen milliseconds and
// collects the text each connection is sent, so that every rule is checked as exact text with no
// sockets and no real clock. A test opens connections, says lines or ticks the clock, and then
// takes what was heard. Taking also empties that connection's messages, so the order of takes
// matters: some are there only to clear away the setup. After seatTwo, connections 1 and 2 are the
// players, and with true connection 3 is a watcher.
struct Step {
  ConnectionId who;
  std::string text;
  // The room's clock when the line arrives, in milliseconds. The recording writes it with six
  // decimals, so 5 becomes "at 5.000000".
  double millis;
};

// One row of the shared mouse table: the steps run in order on a new desk, and an empty recorded
// text means that nothing was stamped.
struct StampCase {
  const char* name;
  std::vector<Step> steps;
  std::string recorded;  // what comes after the header, as everyone hears it
};

}  // namespace

TEST(Room, TheMakerSitsFirstAndHearsTheHeaderAndMarkZero) {
  LobbyDesk desk;
  desk.open(1);
  // The recording's header travels in the same message as create, so the room has the start of its
  // recording from the moment it exists.
  desk.say(1, "create\n" + LobbyDesk::header());
  const std::string heard = desk.take(1);
  ASSERT_EQ(LobbyDesk::linesOf(heard, "seat").size(), 1u);
  EXPECT_TRUE(heard.starts_with("seat 1 ")) << heard;
  EXPECT_TRUE(isSeatToken(LobbyDesk::tokenIn(heard)));
  EXPECT_EQ(LobbyDesk::recordingLines(heard), LobbyDesk::header());
  // Mark zero lets the maker's machine know the stream so far is complete, though no time has
  // passed yet.
  EXPECT_EQ(LobbyDesk::linesOf(heard, "mark"), std::vector<std::string>{"mark 0.000000"});
  EXPECT_EQ(desk.lobby.roomCount(), 1u);
}

TEST(Room, SeatsGoToTwoPlayersThenWatchers) {
  LobbyDesk desk;
  desk.seatTwo();
  desk.open(1);
  desk.open(4);
  // With both seats taken a plain join is refused and its connection closed. It is not turned into
  // a watcher; that has to be asked for with watch.
  desk.say(4, "join\n");
  EXPECT_TRUE(desk.take(4).starts_with("refused both player seats are taken"));
  EXPECT_TRUE(desk.closed.contains(4));
  desk.open(5);
  desk.say(5, "watch\n");
  const std::string watcher = desk.take(5);
  // The line ends right after "watcher": unlike a player's seat line, it carries no token.
  EXPECT_TRUE(watcher.starts_with("seat watcher\n"));
  EXPECT_EQ(LobbyDesk::recordingLines(watcher), LobbyDesk::header());
  // Two tokens, different, both secret.
  LobbyDesk other;
  // These two are seated by hand because the tokens are in the seat lines, which seatTwo has
  // already taken.
  other.open(1);
  other.say(1, "create\n" + LobbyDesk::header());
  other.open(2);
  other.say(2, "join\n");
  const std::string one = LobbyDesk::tokenIn(other.take(1)),
                    two = LobbyDesk::tokenIn(other.take(2));
  EXPECT_TRUE(isSeatToken(one));
  EXPECT_TRUE(isSeatToken(two));
  EXPECT_NE(one, two);
}

TEST(Room, InputsAreStampedByTheSharedMouseRule) {
  // Seat 1, the maker, holds the mouse at first. The other seat's motion is only remembered until
  // it presses a button, while keys from either seat are stamped without regard to the mouse. In
  // the case with the holder's buttons, seat 2's press at 7 writes "buttons none" to end seat 1's
  // press, then the remembered "move 3 4", then its own "buttons right", all under one time line.
  // Seat 1's release at 8 then adds nothing, since it no longer holds the mouse.
  const StampCase cases[] = {
      {"the holder's motion is stamped", {{1, "move 10 20\n", 5}}, "at 5.000000\nmove 10 20\n"},
      {"the other seat's motion is not", {{2, "move 30 40\n", 5}}, ""},
      {"keys from both seats",
       {{1, "keycode 1E61\n", 5}, {2, "keycode 011B\n", 7}},
       "at 5.000000\nkey a\nat 7.000000\nkey esc\n"},
      {"a press takes the mouse: the pointer's place first",
       {{2, "move 30 40\n", 5},
        {2, "buttons left\n", 8},
        {2, "move 31 41\n", 9},
        {1, "move 1 1\n", 10}},
       "at 8.000000\nmove 30 40\nbuttons left\nat 9.000000\nmove 31 41\n"},
      {"a press without motion takes the mouse where it is",
       {{2, "buttons right\n", 8}},
       "at 8.000000\nbuttons right\n"},
      {"the holder's buttons are let go first",
       {{1, "buttons left\n", 5},
        {2, "move 3 4\n", 6},
        {2, "buttons right\n", 7},
        {1, "buttons none\n", 8}},
       "at 5.000000\nbuttons left\nat 7.000000\nbuttons none\nmove 3 4\nbuttons right\n"},
      {"a release from the other seat is nothing", {{2, "buttons none\n", 5}}, ""},
      {"the holder's own presses and releases",
       {{1, "buttons left+right\n", 5}, {1, "buttons none\n", 6}},
       "at 5.000000\nbuttons left+right\nat 6.000000\nbuttons none\n"},
      {"several lines of a message at one moment",
       {{1, "move 1 2\nmove 3 4\nkeycode 3920\n", 12}},
       "at 12.000000\nmove 1 2\nmove 3 4\nkey space\n"},
  };
  for (const StampCase& c : cases) {
    // A new desk for each case, since who holds the mouse and where the pointers are would
    // otherwise carry over.
    LobbyDesk desk;
    desk.seatTwo();
    for (const Step& step : c.steps)
      desk.say(step.who, step.text, step.millis);
    // Both seats must hear the same lines, the sender included: a player's own input comes back to
    // it through the room like anyone else's.
    EXPECT_EQ(LobbyDesk::recordingLines(desk.take(1)), c.recorded) << c.name;
    EXPECT_EQ(LobbyDesk::recordingLines(desk.take(2)), c.recorded) << c.name;
  }
}

TEST(Room, TheOtherSeatsPointerIsShownNotStamped) {
  LobbyDesk desk;
  desk.seatTwo(true);
  // Seat 2 does not hold the mouse, so its motion goes out as a pointer line with the seat's
  // number and the place. The others hear it, and the sender does not.
  desk.say(2, "move 30 40\n", 5);
  EXPECT_EQ(LobbyDesk::linesOf(desk.take(1), "pointer"),
            std::vector<std::string>{"pointer 2 30 40"});
  EXPECT_EQ(LobbyDesk::linesOf(desk.take(3), "pointer"),
            std::vector<std::string>{"pointer 2 30 40"});
  EXPECT_TRUE(LobbyDesk::linesOf(desk.take(2), "pointer").empty());
  desk.say(1, "move 1 1\n", 6);  // the holder's pointer is the machine's own
  EXPECT_TRUE(LobbyDesk::linesOf(desk.take(2), "pointer").empty());
}

TEST(Room, AnInputIsStampedStrictlyAfterTheLastMark) {
  LobbyDesk desk;
  desk.seatTwo();
  // Mark 20 lets every machine run up to 20 ms, so an input stamped at 20 could come too late for
  // one that is already there.
  desk.tick(20);
  EXPECT_EQ(LobbyDesk::linesOf(desk.take(1), "mark"), std::vector<std::string>{"mark 20.000000"});
  desk.say(1, "keycode 1E61\n", 20);
  desk.say(1, "keycode 1E61\n", 20);
  const std::string heard = desk.take(1);
  // The room moves each input one nanosecond past the last mark: the first goes to 20.000001,
  // whose own mark then pushes the second to 20.000002.
  EXPECT_EQ(LobbyDesk::recordingLines(heard), "at 20.000001\nkey a\nat 20.000002\nkey a\n");
  // Each stamped message goes out with a mark of its own time.
  EXPECT_EQ(LobbyDesk::linesOf(heard, "mark"),
            (std::vector<std::string>{"mark 20.000001", "mark 20.000002"}));
}

TEST(Room, MarksFollowTheClockAtEveryTick) {
  LobbyDesk desk;
  desk.seatTwo(true);
  // The second 40 brings no mark, because the clock has not moved past the last one: four ticks,
  // three marks.
  for (double millis : {20.0, 40.0, 40.0, 61.5})
    desk.tick(millis);
  const std::vector<std::string> marks = {"mark 20.000000", "mark 40.000000", "mark 61.500000"};
  for (ConnectionId who : {1, 2, 3})
    EXPECT_EQ(LobbyDesk::linesOf(desk.take(who), "mark"), marks) << who;
}

TEST(Room, ARoundsMarkIsLeftOutJustAfterAnInputsOwn) {
  LobbyDesk desk;
  desk.seatTwo();
  desk.say(1, "keycode 1E61\n", 5);
  desk.tick(20);  // 15 ms after the input's mark: the round's goes out
  desk.say(1, "keycode 1E61\n", 35);
  desk.tick(40);  // 5 ms after: left out, and the next round's is 25 ms after the last
  desk.tick(60);
  // Leaving out the mark at 40 loses nothing, since mark 60 covers that time too. The machines
  // only wait a little longer.
  EXPECT_EQ(LobbyDesk::linesOf(desk.take(2), "mark"),
            (std::vector<std::string>{"mark 5.000000", "mark 20.000000", "mark 35.000000",
                                      "mark 60.000000"}));
}

TEST(Room, AWatchersInputIsRefusedAndTheRoomGoesOn) {
  LobbyDesk desk;
  desk.seatTwo(true);
  // This includes "over 0": a watcher cannot end the players' game.
  for (const char* line : {"move 1 1\n", "buttons left\n", "keycode 1E61\n", "over 0\n"}) {
    desk.say(3, line, 5);
    EXPECT_TRUE(desk.take(3).starts_with("error a watcher's input is not taken")) << line;
  }
  // An error, unlike a refusal, leaves the connection open.
  EXPECT_FALSE(desk.closed.contains(3));
  desk.say(1, "keycode 1E61\n", 6);
  EXPECT_EQ(LobbyDesk::recordingLines(desk.take(2)), "at 6.000000\nkey a\n");
  EXPECT_EQ(LobbyDesk::recordingLines(desk.take(3)), "at 6.000000\nkey a\n");
}

TEST(Room, ALateComerHearsTheRecordingSoFarAsTheOthersDid) {
  LobbyDesk desk;
  desk.open(1);
  desk.say(1, "create\n" + LobbyDesk::header());
  desk.open(2);
  desk.say(2, "join\n", 1);
  desk.say(1, "move 5 5\nbuttons left\n", 10);
  desk.tick(20);
  desk.say(2, "keycode 1E61\n", 30);
  desk.open(3);
  desk.say(3, "watch\n", 35);
  const std::string watcher = desk.take(3);
  // Connection 1 has not been read since its create, so this take holds the whole stream from the
  // header on, which the watcher must have received in its catch-up.
  EXPECT_EQ(LobbyDesk::recordingLines(watcher), LobbyDesk::recordingLines(desk.take(1)));
  // The late comer gets one mark, not the history of marks: the last one, set by the key at 30,
  // and not its own arrival time of 35.
  EXPECT_EQ(LobbyDesk::linesOf(watcher, "mark"), std::vector<std::string>{"mark 30.000000"});
}

TEST(Room, ADroppedSeatIsHeldForItsTokenOnly) {
  LobbyDesk desk;
  desk.open(1);
  desk.say(1, "create\n" + LobbyDesk::header());
  const std::string token = LobbyDesk::tokenIn(desk.take(1));
  desk.open(2);
  desk.say(2, "join\n");
  desk.take(2);
  // A dropped player's seat is held, not freed, and it keeps the mouse: holding stays 1.
  desk.drop(1, 100);
  EXPECT_EQ(LobbyDesk::linesOf(desk.take(2), "peer"),
            std::vector<std::string>{"peer 1 held holding=1 rtt=0"});
  // Neither a plain join nor a wrong token gets the held seat.
  desk.open(3);
  desk.say(3, "join\n", 200);
  EXPECT_TRUE(desk.take(3).starts_with("refused both player seats are taken"));
  desk.open(4);
  std::string wrong = token;
  // Changing one digit keeps the token well formed, so the refusal is about whose it is and not
  // about its shape.
  wrong[0] = wrong[0] == '0' ? '1' : '0';
  desk.say(4, "join " + wrong + "\n", 200);
  EXPECT_TRUE(desk.take(4).starts_with("refused no seat of this room has that token"));
  EXPECT_TRUE(desk.closed.contains(4));
  desk.open(5);
  desk.say(5, "join " + token + "\n", 300);
  const std::string back = desk.take(5);
  // The same token comes back, so it will serve for another return.
  EXPECT_TRUE(back.starts_with("seat 1 " + token + "\n")) << back;
  EXPECT_EQ(LobbyDesk::linesOf(desk.take(2), "peer"),
            std::vector<std::string>{"peer 1 connected holding=1 rtt=0"});
  // Motion is stamped without a press first, which shows that the mouse was kept through the drop.
  desk.say(5, "move 9 9\n", 310);
  EXPECT_EQ(LobbyDesk::recordingLines(desk.take(2)), "at 310.000000\nmove 9 9\n");
}

TEST(Room, ATokenTakesTheSeatFromAConnectionNotYetKnownDropped) {
  LobbyDesk desk;
  desk.open(1);
  desk.say(1, "create\n" + LobbyDesk::header());
  const std::string token = LobbyDesk::tokenIn(desk.take(1));
  desk.open(7);
  // Connection 1 is still open as far as the room knows. The token decides, so a player whose old
  // connection hangs need not wait for its end to be noticed.
  desk.say(7, "join " + token + "\n", 50);
  EXPECT_TRUE(desk.take(7).starts_with("seat 1 "));
  EXPECT_TRUE(desk.take(1).starts_with("refused your seat was taken back"));
  EXPECT_TRUE(desk.closed.contains(1));
  desk.drop(1, 60);  // the old connection's end leaves the seat with its new one
  // If the late drop of connection 1 had touched the seat, this key would not be stamped for
  // connection 7.
  desk.say(7, "keycode 1E61\n", 70);
  EXPECT_EQ(LobbyDesk::recordingLines(desk.take(7)), "at 70.000000\nkey a\n");
}

TEST(Room, AHeldSeatIsLetGoAfterTheHoldTime) {
  LobbyRules rules;
  rules.room.seatHold = std::chrono::seconds(10);
  LobbyDesk desk(rules);
  desk.open(1);
  desk.say(1, "create\n" + LobbyDesk::header());
  desk.open(2);
  desk.say(2, "join\n");
  const std::string token = LobbyDesk::tokenIn(desk.take(2));
  desk.drop(2, 1000);
  // Dropped at 1000 with a hold of 10 seconds, the seat is let go at 11000 exactly, so this tick
  // is the last millisecond of the hold.
  desk.tick(10999);
  // Clears what came before, so that the peer line read next comes from the tick at 11000.
  desk.take(1);
  desk.tick(11000);
  EXPECT_EQ(LobbyDesk::linesOf(desk.take(1), "peer"),
            std::vector<std::string>{"peer 2 gone holding=0 rtt=0"});
  desk.open(3);
  desk.say(3, "join " + token + "\n", 11500);
  // The token ends with the hold. From then on the seat is open to a plain join.
  EXPECT_TRUE(desk.take(3).starts_with("refused no seat of this room has that token"));
  desk.open(4);
  desk.say(4, "join\n", 11500);
  EXPECT_TRUE(desk.take(4).starts_with("seat 2 "));
}

TEST(Room, ByeFreesTheSeatAtOnce) {
  LobbyDesk desk;
  desk.seatTwo();
  // A bye is a player's own leaving, so no hold follows: the seat is free for the join one
  // millisecond later.
  desk.say(2, "bye\n", 5);
  EXPECT_TRUE(desk.closed.contains(2));
  EXPECT_EQ(LobbyDesk::linesOf(desk.take(1), "peer"),
            std::vector<std::string>{"peer 2 gone holding=0 rtt=0"});
  desk.open(4);
  desk.say(4, "join\n", 6);
  EXPECT_TRUE(desk.take(4).starts_with("seat 2 "));
}

TEST(Room, SeatsHearTheOthersStateEverySecondWithTheirRoundTrip) {
  LobbyDesk desk;
  desk.seatTwo(true);
  // The round trip is measured outside the room and handed in. Seats without a measurement show
  // rtt=0.
  desk.lobby.roundTrip(2, std::chrono::milliseconds(153));
  desk.tick(999);
  EXPECT_TRUE(LobbyDesk::linesOf(desk.take(1), "peer").empty());
  desk.tick(1000);
  EXPECT_EQ(LobbyDesk::linesOf(desk.take(1), "peer"),
            std::vector<std::string>{"peer 2 connected holding=0 rtt=153"});
  // A player hears of the other seat only, while a watcher hears of both.
  EXPECT_EQ(LobbyDesk::linesOf(desk.take(2), "peer"),
            std::vector<std::string>{"peer 1 connected holding=1 rtt=0"});
  EXPECT_EQ(LobbyDesk::linesOf(desk.take(3), "peer"),
            (std::vector<std::string>{"peer 1 connected holding=1 rtt=0",
                                      "peer 2 connected holding=0 rtt=153"}));
}

TEST(Room, TakingTheMouseIsToldToEveryone) {
  LobbyDesk desk;
  desk.seatTwo(true);
  // At 5 ms the first one-second round is far off, so these peer lines come from the change of
  // holder itself. Seat 2 learns that it has the mouse from seat 1's holding=0.
  desk.say(2, "buttons left\n", 5);
  EXPECT_EQ(LobbyDesk::linesOf(desk.take(2), "peer"),
            std::vector<std::string>{"peer 1 connected holding=0 rtt=0"});
  EXPECT_EQ(LobbyDesk::linesOf(desk.take(1), "peer"),
            std::vector<std::string>{"peer 2 connected holding=1 rtt=0"});
}

TEST(Room, PingIsAnsweredToItsSenderOnly) {
  LobbyDesk desk;
  desk.seatTwo(true);
  // The number is sent back unchanged, so the sender can match the answer to its question.
  // Watchers may ping too.
  desk.say(3, "ping 17\n", 5);
  EXPECT_EQ(desk.take(3), "pong 17\n");
  EXPECT_EQ(desk.take(1), "");
}

TEST(Room, PlayersDigestsThatDifferAreADesyncForEveryoneOnce) {
  LobbyDesk desk;
  desk.seatTwo(true);
  // Moves the last mark to 1500, so that 1000.5 is a time the machines can have reached.
  desk.tick(1500);
  // Empties every connection's messages at once, the tick's included.
  desk.heard.clear();
  desk.say(1, "digest 1000.5 00000000000000aa\n", 1500);
  desk.say(2, "digest 1000.5 00000000000000aa\n", 1500);
  EXPECT_TRUE(LobbyDesk::linesOf(desk.take(1), "desync").empty());
  // A watcher that went apart is told alone; the players' game is not called wrong by it.
  desk.say(3, "digest 1000.5 00000000000000bb\n", 1500);
  EXPECT_EQ(LobbyDesk::linesOf(desk.take(3), "desync"),
            std::vector<std::string>{"desync 1000.500000"});
  EXPECT_TRUE(LobbyDesk::linesOf(desk.take(1), "desync").empty());
  EXPECT_TRUE(LobbyDesk::linesOf(desk.take(2), "desync").empty());
  // Seat 2's cc differs from seat 1's earlier aa, and seat 1's dd then differs from cc, yet each
  // connection hears a single desync line for 1000.5.
  desk.say(2, "digest 1000.5 00000000000000cc\n", 1500);
  desk.say(1, "digest 1000.5 00000000000000dd\n", 1500);
  for (ConnectionId who : {1, 2, 3})
    EXPECT_EQ(LobbyDesk::linesOf(desk.take(who), "desync"),
              std::vector<std::string>{"desync 1000.500000"})
        << who;
  // A digest of a time no machine can have reached yet is not taken.
  desk.say(1, "digest 1600 00000000000000aa\n", 1500);
  desk.say(2, "digest 1600 00000000000000bb\n", 1500);
  EXPECT_TRUE(LobbyDesk::linesOf(desk.take(1), "desync").empty());
}

TEST(Room, OverEndsTheGameForEveryoneAndSavesIt) {
  LobbyDesk desk;
  desk.seatTwo(true);
  desk.say(1, "keycode 011B\n", 500);
  desk.tick(900);
  // The last mark is 900, so no machine can have ended at 950. The claim is answered with an error
  // and the game goes on.
  desk.say(2, "over 950\n", 1000);
  EXPECT_NE(desk.take(2).find("error over 950.000000 is past the last mark\n"), std::string::npos);
  // 880.25 is within the marks and is taken. The game ends at the time the machine names, not at
  // 1000, when the line arrived.
  desk.say(2, "over 880.25\n", 1000);
  for (ConnectionId who : {1, 2, 3}) {
    EXPECT_EQ(LobbyDesk::linesOf(desk.take(who), "over"),
              std::vector<std::string>{"over 880.250000"});
    EXPECT_TRUE(desk.closed.contains(who));
  }
  ASSERT_EQ(desk.saved.size(), 1u);
  EXPECT_EQ(desk.saved[0].first, "abcdef");
  // The saved game is the header and the stamped inputs; marks and the over line are not part of
  // it.
  EXPECT_EQ(desk.saved[0].second, LobbyDesk::header() + "at 500.000000\nkey esc\n");
  EXPECT_EQ(desk.lobby.roomCount(), 0u);
  // The room's name is free again.
  desk.open(9);
  desk.say(9, "create\n" + LobbyDesk::header(), 2000);
  EXPECT_TRUE(desk.take(9).starts_with("seat 1 "));
}

TEST(Room, ARoomWithNoPlayerForTheHoldTimeIsClosedAndSavedIfPlayed) {
  for (bool played : {false, true}) {
    LobbyRules rules;
    rules.room.seatHold = std::chrono::seconds(30);
    LobbyDesk desk(rules);
    desk.seatTwo(true);
    if (played) desk.say(1, "keycode 1E61\n", 100);
    desk.drop(1, 1000);
    desk.drop(2, 2000);
    // The room's time without players counts from the last drop, at 2000, so with a hold of 30
    // seconds it is still there at 31999 and closes at 32000.
    desk.tick(31999);
    EXPECT_EQ(desk.lobby.roomCount(), 1u);
    desk.tick(32000);
    EXPECT_EQ(desk.lobby.roomCount(), 0u);
    // A watcher does not keep a room open; its connection is closed with the room.
    EXPECT_TRUE(desk.closed.contains(3));
    // With no input stamped the recording is only its header, and nothing is saved.
    EXPECT_EQ(desk.saved.size(), played ? 1u : 0u);
  }
}

TEST(Room, ARecordingThatGrowsTooLargeEndsTheGame) {
  LobbyRules rules;
  // Leaves 100 bytes for inputs. Each key at its own time adds "at 10.000000" and "key a" with
  // their line ends, 19 bytes, so five take 95 and a sixth would pass the bound, well within the
  // loop's 20 turns.
  rules.room.maxRecordingBytes = LobbyDesk::header().size() + 100;
  LobbyDesk desk(rules);
  desk.seatTwo();
  for (int i = 0; i < 20 && desk.lobby.roomCount() == 1; ++i)
    desk.say(1, "keycode 1E61\n", 10.0 + i);
  EXPECT_EQ(desk.lobby.roomCount(), 0u);
  // The reason comes before the over line, so the players are told why the game ended.
  EXPECT_TRUE(desk.take(2).find("error the game's recording is full\nover ") != std::string::npos);
  // The game is ended but not lost: what was recorded is still saved.
  EXPECT_EQ(desk.saved.size(), 1u);
}
