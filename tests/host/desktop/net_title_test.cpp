/*
 * Sets up each state by hand, with no window or connection, and compares the whole title, so the
 * wording, the order of the parts and the separators are all held fixed. seated() gives the base
 * state, the test copies it and sets one field more at a time, and a table pairs each state with
 * its title. The seconds that end a desync title are checked on their own through shownSeconds.
 */
#ifdef ZARN_DESKTOP_PROGRAM
// The window's title in a game over the net, for each state the room and the connection can be
// in: the seats, who holds the mouse, the round trip, and what went wrong.
#include "host/desktop/net_title.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {
using namespace std::chrono_literals;
constexpr const char* Address = "desk:8417/abc123";

// The seat is the player's own, 0 for someone who only watches, and peers holds the other seats by
// their number. What is not set here keeps its default, so a title made from this alone tells of
// no trouble.
NetTitleState seated(int seat, std::map<int, NetPeer> peers = {}) {
  NetTitleState state;
  state.address = Address;
  state.seat = seat;
  state.peers = std::move(peers);
  return state;
}

TEST(NetTitle, SaysTheSeatsAndWhatWentWrong) {
  // The last number is the round trip in milliseconds. Held and gone peers carry one too, 99 and
  // 7, so that a title showing it for a seat that is not connected fails.
  const NetPeer connected{ServerLine::Connected, false, 42};
  const NetPeer holding{ServerLine::Connected, true, 150};
  const NetPeer held{ServerLine::Held, true, 99};
  const NetPeer gone{ServerLine::Gone, false, 7};
  NetTitleState reconnecting = seated(2, {{1, connected}});
  reconnecting.reconnecting = true;
  // The copy still has reconnecting set: the reason must take the place of "joining again", not
  // stand beside it.
  NetTitleState lost = reconnecting;
  lost.lost = "the server could not be reached again";
  NetTitleState desync = seated(1, {{2, connected}});
  desync.desyncAt = 3000ms + 40ms;
  NetTitleState desyncOver = desync;
  desyncOver.over = true;
  NetTitleState watcherDesync = seated(0, {{1, holding}, {2, connected}});
  watcherDesync.desyncAt = 1000ms;
  NetTitleState lostDesync = lost;
  // Rounds up to 13.0 s, where cutting off would give 12.9.
  lostDesync.desyncAt = 12'960ms;
  struct Case {
    NetTitleState state;
    const char* title;
  };
  const Case cases[] = {
      {seated(1), "Zarn - desk:8417/abc123 - seat 1 (holds the mouse)"},
      {seated(1, {{1, holding}, {2, connected}}),
       "Zarn - desk:8417/abc123 - seat 1 (holds the mouse) - seat 2: connected, 42 ms"},
      {seated(2, {{1, holding}}),
       "Zarn - desk:8417/abc123 - seat 2 - seat 1: connected, holds the mouse, 150 ms"},
      // A seat held for a player who dropped holds the mouse for nobody.
      {seated(2, {{1, held}}), "Zarn - desk:8417/abc123 - seat 2 (holds the mouse) - seat 1: held"},
      {seated(1, {{2, gone}}), "Zarn - desk:8417/abc123 - seat 1 (holds the mouse) - seat 2: gone"},
      {seated(0, {{1, holding}, {2, connected}}),
       "Zarn - desk:8417/abc123 - watching - seat 1: connected, holds the mouse, 150 ms - seat 2: "
       "connected, 42 ms"},
      {reconnecting,
       "Zarn - desk:8417/abc123 - seat 2 (holds the mouse) - seat 1: connected, 42 ms - connection "
       "lost, joining again"},
      // Given up: the reason, no more "joining again".
      {lost,
       "Zarn - desk:8417/abc123 - seat 2 (holds the mouse) - seat 1: connected, 42 ms - the server "
       "could not be reached again"},
      {desync,
       "Zarn - desk:8417/abc123 - seat 1 (holds the mouse) - seat 2: connected, 42 ms - DESYNC at "
       "3.0 s"},
      {desyncOver,
       "Zarn - desk:8417/abc123 - seat 1 (holds the mouse) - seat 2: connected, 42 ms - DESYNC at "
       "3.0 s - the game is over"},
      {watcherDesync,
       "Zarn - desk:8417/abc123 - watching - seat 1: connected, holds the mouse, 150 ms - seat 2: "
       "connected, 42 ms - DESYNC at 1.0 s"},
      {lostDesync,
       "Zarn - desk:8417/abc123 - seat 2 (holds the mouse) - seat 1: connected, 42 ms - the server "
       "could not be reached again - DESYNC at 13.0 s"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(netTitle(c.state), c.title);
}

// 1049 and 1051 lie on either side of the half, so the tenth is rounded to the nearest; 1050
// itself is left open. Four hours stay 4 * 3600 = 14400 seconds, with no turn to minutes or hours.
TEST(NetTitle, ShowsMachineTimeInSecondsWithATenth) {
  EXPECT_EQ(shownSeconds(0ms), "0.0 s");
  EXPECT_EQ(shownSeconds(1049ms), "1.0 s");
  EXPECT_EQ(shownSeconds(1051ms), "1.1 s");
  EXPECT_EQ(shownSeconds(std::chrono::hours(4)), "14400.0 s");
}
}  // namespace
#endif
