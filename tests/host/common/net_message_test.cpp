// The control lines of a game over the net read strictly both ways: each kind read back from
// its own text, and every line that is not exactly one of them refused with a reason.
#include "host/common/net_message.h"

#include <gtest/gtest.h>

#include "host/common/script.h"

using namespace std::chrono_literals;

namespace {

// 32 lower-case hex digits, the form isSeatToken accepts. Both the join and the seat line carry
// it.
const std::string Token = "0123456789abcdef0123456789abcdef";

// Leaves the fields the caller does not set at their defaults. The tests compare whole lines, so
// those defaults are part of what is expected.
ClientLine client(ClientLine::Kind kind) {
  ClientLine line;
  line.kind = kind;
  return line;
}

ServerLine server(ServerLine::Kind kind) {
  ServerLine line;
  line.kind = kind;
  return line;
}

// text has no newline, as the readers take it; the writers add one.
struct ClientCase {
  const char* text;
  ClientLine line;
};

std::vector<ClientCase> clientCases() {
  std::vector<ClientCase> cases;
  cases.push_back({"create", client(ClientLine::Create)});
  cases.push_back({"join", client(ClientLine::Join)});
  ClientLine join = client(ClientLine::Join);
  join.token = Token;
  cases.push_back({"join 0123456789abcdef0123456789abcdef", join});
  cases.push_back({"watch", client(ClientLine::Watch)});
  cases.push_back({"bye", client(ClientLine::Bye)});
  ClientLine move = client(ClientLine::Move);
  // The last place of the 320 x 200 screen. One more either way, 320 or 200, is among the refused
  // lines below.
  move.input = InputEvent::pointer(319, 199);
  cases.push_back({"move 319 199", move});
  ClientLine buttons = client(ClientLine::Buttons);
  // Bit 0 is the left button and bit 1 the right, so 3 is both; 0 has a word of its own, none.
  buttons.input = InputEvent::buttonMask(3);
  cases.push_back({"buttons left+right", buttons});
  buttons.input = InputEvent::buttonMask(0);
  cases.push_back({"buttons none", buttons});
  ClientLine key = client(ClientLine::Keycode);
  // The scan code is the high byte and the character the low one: 2D00 is scan code 0x2D with
  // character 0.
  key.input = InputEvent::key(0x00, 0x2D);
  cases.push_back({"keycode 2D00", key});
  ClientLine ping = client(ClientLine::Ping);
  ping.counter = 42;
  cases.push_back({"ping 42", ping});
  ClientLine digest = client(ClientLine::Digest);
  // Times are written in milliseconds with six decimals, which reaches down to the nanosecond: 250
  // ns is .000250. The hash keeps its leading zero to fill 16 hex digits.
  digest.time = 1000ms + 250ns;
  digest.frameHash = 0x0123456789abcdefull;
  cases.push_back({"digest 1000.000250 0123456789abcdef", digest});
  ClientLine over = client(ClientLine::Over);
  over.time = 61234ms;
  cases.push_back({"over 61234.000000", over});
  return cases;
}

}  // namespace

TEST(NetMessage, EachClientLineReadsBackFromItsText) {
  for (const ClientCase& c : clientCases()) {
    LineRead<ClientLine> read = readClientLine(c.text);
    ASSERT_TRUE(read.line) << c.text << ": " << read.error;
    EXPECT_EQ(*read.line, c.line) << c.text;
    EXPECT_EQ(clientLineText(c.line), std::string(c.text) + "\n");
  }
}

TEST(NetMessage, ClientLinesThatAreNotExactlyOursAreRefused) {
  // Near misses, a small step off a good line: one place past the screen, a blank missing or
  // doubled, capital hex digits, a digit too few or too many. 14400001 is one millisecond past
  // 14400 s, and 1.1234567 has a seventh decimal, finer than a nanosecond. at, key and mark are
  // words of a recording or of the server, not of a client.
  const char* const bad[] = {
      "",
      "create now",
      " create",
      "create ",
      "join  ",
      "join 0123",
      "join 0123456789ABCDEF0123456789ABCDEF",
      "watch me",
      "move 320 0",
      "move 0 200",
      "move -1 0",
      "move 1",
      "move 1  2",
      "move 1\t2",
      "buttons up",
      "buttons",
      "keycode 2D0",
      "keycode 2D000",
      "keycode zz00",
      "ping",
      "ping -1",
      "ping 1e3",
      "digest 1000 12",
      "digest x 0123456789abcdef",
      "over",
      "over 14400001",
      "over 1.1234567",
      "at 100",
      "key a",
      "mark 100",
      "# a comment",
      "MOVE 1 2",
  };
  for (const char* text : bad) {
    LineRead<ClientLine> read = readClientLine(text);
    EXPECT_FALSE(read.line) << '"' << text << '"';
    EXPECT_FALSE(read.error.empty()) << text;
  }
  // One byte over the longest line allowed.
  EXPECT_FALSE(readClientLine(std::string(MaxScriptLineBytes + 1, 'a')).line);
}

TEST(NetMessage, EachServerLineReadsBackFromItsText) {
  std::vector<std::pair<const char*, ServerLine>> cases;
  ServerLine seat = server(ServerLine::Seat);
  // With no seat number set, the line is a watcher's.
  cases.push_back({"seat watcher", seat});
  seat.seat = 2;
  seat.token = Token;
  cases.push_back({"seat 2 0123456789abcdef0123456789abcdef", seat});
  ServerLine mark = server(ServerLine::Mark);
  mark.time = 20ms;
  cases.push_back({"mark 20.000000", mark});
  ServerLine desync = server(ServerLine::Desync);
  desync.time = 3000ms + 1ns;
  cases.push_back({"desync 3000.000001", desync});
  ServerLine over = server(ServerLine::Over);
  // No time is set, which shows that zero is written with its six decimals too.
  cases.push_back({"over 0.000000", over});
  ServerLine pong = server(ServerLine::Pong);
  pong.counter = 7;
  cases.push_back({"pong 7", pong});
  ServerLine pointer = server(ServerLine::Pointer);
  pointer.seat = 1;
  pointer.x = 12;
  pointer.y = 199;
  cases.push_back({"pointer 1 12 199", pointer});
  ServerLine peer = server(ServerLine::Peer);
  peer.seat = 2;
  peer.peer = ServerLine::Held;
  peer.holding = true;
  peer.rttMillis = 153;
  cases.push_back({"peer 2 held holding=1 rtt=153", peer});
  ServerLine error = server(ServerLine::Error);
  error.text = "a watcher's input is not taken";
  cases.push_back({"error a watcher's input is not taken", error});
  ServerLine refused = server(ServerLine::Refused);
  refused.text = "the room is full";
  cases.push_back({"refused the room is full", refused});
  for (const auto& [text, line] : cases) {
    // A follower gets these mixed with recording lines in one stream, so isControlLine has to
    // claim them.
    EXPECT_TRUE(isControlLine(text)) << text;
    LineRead<ServerLine> read = readServerLine(text);
    ASSERT_TRUE(read.line) << text << ": " << read.error;
    EXPECT_EQ(*read.line, line) << text;
    EXPECT_EQ(serverLineText(line), std::string(text) + "\n");
  }
}

TEST(NetMessage, ServerLinesThatAreNotExactlyOursAreRefused) {
  // Seats are 1 and 2, and a numbered seat needs its token, while watcher takes nothing after it.
  // holding is 0 or 1, a point in a time needs digits after it, and error needs a text.
  const char* const bad[] = {
      "seat 3 0123456789abcdef0123456789abcdef",
      "seat 1",
      "seat watcher now",
      "mark",
      "mark -5",
      "mark 1.",
      "peer 1 away holding=0 rtt=1",
      "peer 1 held holding=2 rtt=1",
      "peer 1 held holding=0 rtt=-1",
      "peer 1 held holding=0",
      "pointer 1 320 0",
      "pointer 0 1 1",
      "pong x",
      "error",
      "error ",
      "desync 1 2",
      "over x",
  };
  for (const char* text : bad)
    EXPECT_FALSE(readServerLine(text).line) << '"' << text << '"';
}

TEST(NetMessage, RecordingLinesAreNoControlLines) {
  // move, buttons and keycode are also lines a client sends, but in what the server sends they
  // belong to the recording and must not be taken for control lines.
  for (const char* text : {"at 100.000000", "move 1 2", "buttons left", "key a", "keycode 2D00",
                           "clock 20:17:03.41", "# zarn recording", "arg setup", "no-mouse"})
    EXPECT_FALSE(isControlLine(text)) << text;
}

TEST(NetMessage, AReasonIsShownPrintableAndCut) {
  ServerLine error = server(ServerLine::Error);
  // A raw newline in the reason would split the line in two, so bytes that do not print go out as
  // \x and two hex digits.
  error.text = "bad\nline\x01";
  EXPECT_EQ(serverLineText(error), "error bad\\x0Aline\\x01\n");
  error.text = std::string(1000, 'x');
  EXPECT_LE(serverLineText(error).size(), 220u);
  error.text = "";
  // The reader refuses a bare error, so an empty reason must still be written as something it
  // takes. substr drops the newline, which the reader does not expect.
  EXPECT_TRUE(
      readServerLine(serverLineText(error).substr(0, serverLineText(error).size() - 1)).line);
}

TEST(NetMessage, RoomNamesAndTokens) {
  EXPECT_TRUE(isRoomName("abc123"));
  EXPECT_TRUE(isRoomName(std::string(32, 'z')));
  // Five characters are too few where six are enough; capitals, dashes, dots, slashes and blanks
  // are refused.
  for (const char* bad : {"abc12", "ABC123", "abc-123", "abc/../x", "", "abc 123"})
    EXPECT_FALSE(isRoomName(bad)) << bad;
  EXPECT_FALSE(isRoomName(std::string(33, 'a')));
  EXPECT_TRUE(isSeatToken(Token));
  // First 31 digits, then 32 of which the last is g, no hex digit.
  EXPECT_FALSE(isSeatToken(Token.substr(1)));
  EXPECT_FALSE(isSeatToken("0123456789abcdef0123456789abcdeg"));
}
