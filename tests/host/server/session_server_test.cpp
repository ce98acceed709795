// zarn-server on a loopback port: the site served from what was listed at start, the upgrade's
// address and origin checked, a game played through, and each hostile client refused with a
// message while the room and the others go on.
#include "host/server/session_server.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <thread>

#include "host/common/net_message.h"
#include "host/common/recording_writer.h"
#include "host/common/script.h"
#include "host/server/lobby_desk.h"
#include "support/first_difference.h"
#include "support/room_client.h"
#include "support/temp_folder.h"

namespace {

std::string header() {
  // A default MachineConfig gives the same text at each call, so tests can send it with a create
  // line and later look for it at the head of a watcher's stream or a saved game.
  return RecordingWriter().header(MachineConfig{});
}

class ServerOnLoopback : public ::testing::Test {
 protected:
  // secret.txt lies one level above the site, where a path with ".." in it would lead. The games
  // folder is only named here, not made. Each stream is a temporary, closed at the end of its
  // statement, so the files are complete before start() lists them.
  void SetUp() override {
    std::filesystem::create_directories(folder / "site" / "data");
    std::ofstream(folder / "site" / "index.html") << "<p>the page</p>";
    std::ofstream(folder / "site" / "data" / "files.txt") << "zarn.pic\n";
    std::ofstream(folder / "secret.txt") << "not for the net";
    options.address = "127.0.0.1";
    // Port 0 lets the system pick a free port; port() tells which one after start().
    options.port = 0;
    options.site = folder / "site";
    options.games = folder / "games";
  }
  void TearDown() override { server.reset(); }

  void start() {
    server = std::make_unique<SessionServer>(options);
    std::string error;
    ASSERT_TRUE(server->start(error)) << error;
    ASSERT_NE(server->port(), 0);
  }
  uint16_t port() const { return server->port(); }

  // A player in a new room: its seat line read, the room's first mark heard.
  void create(RoomClient& client, const std::string& room = "abcdef") {
    ASSERT_TRUE(client.connect(port(), "/room/" + room)) << client.error();
    // The header goes in the same message as the create line: it is the beginning of the room's
    // recording.
    ASSERT_TRUE(client.send("create\n" + header()));
    // The seat line comes ahead of the mark, so once the mark is heard the check of heard's
    // beginning cannot run too early.
    ASSERT_TRUE(client.receiveLine("mark "));
    ASSERT_TRUE(client.heard.starts_with("seat 1 ")) << client.heard;
  }
  // The first line decides the role: "join" takes a new seat, "join" with a token goes back to a
  // held one, "watch" takes none.
  void join(RoomClient& client, const std::string& first = "join\n",
            const std::string& room = "abcdef") {
    ASSERT_TRUE(client.connect(port(), "/room/" + room)) << client.error();
    ASSERT_TRUE(client.send(first));
    ASSERT_TRUE(client.receiveLine("mark "));
  }
  // A server that queues little for a connection and lets lines through as fast as they come:
  // a client that does not read is let go soon.
  void startWithSmallQueues() {
    options.maxQueuedBytes = 64 << 10;
    options.rules.linesPerSecond = 1e9;
    options.rules.lineBurst = 1e9;
    start();
  }
  // A watcher of the room with a small receive buffer that reads nothing, seen by the server.
  void watchWithoutReading(RoomClient& sleeper) {
    RoomClientOptions small;
    small.receiveBufferBytes = 4096;
    ASSERT_TRUE(sleeper.connect(port(), "/room/abcdef", small));
    ASSERT_TRUE(sleeper.send("watch\n"));
    // Counts the player already connected and the sleeper. The flooding loops run only while the
    // count is 2, so it must be reached before they begin.
    ASSERT_TRUE(eventually([&] { return server->connectionCount() == 2; }));
  }
  // Waits (without a clock) for the server's side to see what a test expects.
  template <typename Condition>
  bool eventually(Condition condition) {
    // At least 30 seconds of 1 ms sleeps before giving up; a condition that comes true ends the
    // wait at once.
    for (int i = 0; i < 30000 && !condition(); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return condition();
  }

  // Declared before the server, and so destroyed after it.
  TempFolder folder;
  ServerOptions options;
  std::unique_ptr<SessionServer> server;
};

std::vector<std::filesystem::path> filesIn(const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> files;
  // A folder that is not there counts as empty; directory_iterator would throw on it, and tests
  // poll before a game has been saved.
  if (std::filesystem::is_directory(folder))
    for (const auto& entry : std::filesystem::directory_iterator(folder))
      files.push_back(entry.path());
  return files;
}

}  // namespace

TEST_F(ServerOnLoopback, TheSiteIsServedOnlyFromItsListing) {
  start();
  HttpAnswer index = httpGet(port(), "/");
  EXPECT_EQ(index.status, 200);
  EXPECT_EQ(index.body, "<p>the page</p>");
  EXPECT_EQ(index.contentType, "text/html; charset=utf-8");
  EXPECT_EQ(httpGet(port(), "/index.html?join=abcdef").body, "<p>the page</p>");
  EXPECT_EQ(httpGet(port(), "/data/files.txt").body, "zarn.pic\n");
  EXPECT_EQ(httpGet(port(), "/data/files.txt", true).status, 200);
  // A file made after the start is not served; nor is anything outside the site.
  std::ofstream(folder / "site" / "late.html") << "late";
  // secret.txt does exist, so a 404 for its targets means the path was refused and not merely that
  // nothing was found. "%2e%2e" is ".." percent-encoded.
  for (const char* target : {"/late.html", "/../secret.txt", "/data/../../secret.txt",
                             "/%2e%2e/secret.txt", "//secret.txt", "/nothing"})
    EXPECT_EQ(httpGet(port(), target).status, 404) << target;
}

TEST_F(ServerOnLoopback, AnUpgradeOnlyToARoomsAddress) {
  start();
  for (const char* target : {"/", "/room/", "/room/ABCDEF", "/room/abc", "/rooms/abcdef",
                             "/room/abcdef/x", "/room/../index.html"}) {
    RoomClient client;
    EXPECT_FALSE(client.connect(port(), target)) << target;
    EXPECT_EQ(client.error(), "404") << target;
  }
  // No room has been created yet: the upgrade asks only for a well-formed address, and the room
  // comes with the create line.
  RoomClient client;
  EXPECT_TRUE(client.connect(port(), "/room/abcdef"));
}

TEST_F(ServerOnLoopback, APageMayComeOnlyFromItsOwnOriginOrAnAllowedOne) {
  options.allowedOrigins = {"https://games.example.org"};
  start();
  // Only known after start(), which fixes the port.
  const std::string self = "127.0.0.1:" + std::to_string(port());
  // No Origin header at all is let in, as from a client that is no browser. The two hosts with a
  // longer ending show that the whole origin is compared, not its beginning; "null" is what
  // browsers send for an origin they will not name.
  const std::pair<std::optional<std::string>, bool> cases[] = {
      {std::nullopt, true},
      {"http://" + self, true},
      {"https://" + self, true},
      {"https://games.example.org", true},
      {"http://evil.example", false},
      {"http://" + self + ".evil.example", false},
      {"https://games.example.org.evil", false},
      {"null", false},
  };
  for (const auto& [origin, allowed] : cases) {
    RoomClient client;
    RoomClientOptions with;
    with.origin = origin;
    EXPECT_EQ(client.connect(port(), "/room/abcdef", with), allowed) << origin.value_or("none");
    if (!allowed) {
      EXPECT_EQ(client.error(), "403");
    }
  }
}

TEST_F(ServerOnLoopback, TwoPlayersAndAWatcherPlayAGameThatIsSaved) {
  start();
  RoomClient one, two, watcher;
  create(one);
  join(two);
  EXPECT_TRUE(two.heard.starts_with("seat 2 "));
  ASSERT_TRUE(one.send("move 10 20\nbuttons left\n"));
  ASSERT_TRUE(two.receiveLine("buttons left"));
  // The scan code is the high byte and the character the low one: 01h and 1Bh (27) are Esc, which
  // the room hears as "key esc".
  ASSERT_TRUE(two.send("keycode 011B\n"));
  ASSERT_TRUE(one.receiveLine("key esc"));
  join(watcher, "watch\n");
  // The watcher came after the moves, yet its stream begins with the header and holds them: a late
  // comer is sent the recording so far.
  EXPECT_TRUE(watcher.heard.starts_with("seat watcher\n" + header()));
  EXPECT_NE(watcher.heard.find("move 10 20\nbuttons left\n"), std::string::npos);
  // The round trip the server measured shows in the seats' states.
  ASSERT_TRUE(one.receiveLine("peer 2 connected holding=0 rtt="));
  ASSERT_TRUE(two.send("ping 5\n"));
  EXPECT_EQ(two.receiveLine("pong"), "pong 5");
  ASSERT_TRUE(one.send("over 0.5\n"));
  for (RoomClient* client : {&one, &two, &watcher}) {
    // Sent as 0.5 and heard as 0.500000: the server writes the line anew and does not pass on the
    // player's text.
    EXPECT_EQ(client->receiveLine("over"), "over 0.500000");
    EXPECT_TRUE(client->receiveUntilClosed());
  }
  // The clients' connections may close before the file is there, so it is waited for.
  ASSERT_TRUE(eventually([&] { return !filesIn(folder / "games").empty(); }));
  const std::vector<std::filesystem::path> saved = filesIn(folder / "games");
  ASSERT_EQ(saved.size(), 1u);
  EXPECT_TRUE(saved[0].filename().string().starts_with("abcdef-"));
  EXPECT_EQ(saved[0].extension(), ".zsim");
  std::ifstream in(saved[0]);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_TRUE(text.str().starts_with(header()));
  EXPECT_NE(text.str().find("move 10 20\nbuttons left\n"), std::string::npos);
  EXPECT_NE(text.str().find("key esc\n"), std::string::npos);
  EXPECT_TRUE(eventually([&] { return server->roomCount() == 0; }));
}

TEST_F(ServerOnLoopback, ADroppedPlayerComesBackWithItsTokenAndAWrongOneIsRefused) {
  start();
  RoomClient one, two;
  create(one);
  join(two);
  // "seat 2 " is 7 characters long, and the token follows it.
  const std::string token = two.heard.substr(7, SeatTokenChars);
  ASSERT_TRUE(isSeatToken(token)) << two.heard;
  two.close();
  // The seat can be claimed again only when the server has noticed the close, so both attempts
  // wait for this line.
  ASSERT_TRUE(one.receiveLine("peer 2 held"));
  RoomClient wrong;
  ASSERT_TRUE(wrong.connect(port(), "/room/abcdef"));
  std::string guess = token;
  // Changes one character whatever it was, so the guess has the right length but never equals the
  // token.
  guess[5] = guess[5] == 'a' ? 'b' : 'a';
  ASSERT_TRUE(wrong.send("join " + guess + "\n"));
  EXPECT_EQ(wrong.receiveLine("refused"), "refused no seat of this room has that token");
  EXPECT_TRUE(wrong.receiveUntilClosed());
  RoomClient back;
  join(back, "join " + token + "\n");
  EXPECT_TRUE(back.heard.starts_with("seat 2 " + token + "\n"));
  ASSERT_TRUE(one.receiveLine("peer 2 connected"));
  ASSERT_TRUE(back.send("keycode 1E61\n"));
  EXPECT_TRUE(one.receiveLine("key a"));
}

TEST_F(ServerOnLoopback, HostileLinesAreRefusedAndTheRoomGoesOn) {
  start();
  RoomClient one, watcher;
  create(one);
  join(watcher, "watch\n");
  // One watcher sends all of these in turn, so each error must also leave its connection open for
  // the next. The last message is 7 + 70,000 + 1 = 70,008 bytes, past the limit of 65,536.
  const std::pair<std::string, std::string> cases[] = {
      {"keycode 1E61\n", "error a watcher's input is not taken"},
      {"hello there\n", "error not a line of the game's talk"},
      {std::string(MaxScriptLineBytes + 10, 'x') + "\n", "error the line is too long"},
      {"ping 1\n" + std::string(70000, '#') + "\n", "error a message is at most 65536 bytes"},
  };
  for (const auto& [text, error] : cases) {
    ASSERT_TRUE(watcher.send(text));
    EXPECT_TRUE(watcher.receiveLine("error").value_or("").starts_with(error)) << error;
  }
  ASSERT_TRUE(watcher.sendBinary("\x01\x02"));
  EXPECT_EQ(watcher.receiveLine("error"), "error the game's lines come as text messages");
  ASSERT_TRUE(one.send("keycode 1E61\n"));
  EXPECT_TRUE(watcher.receiveLine("key a"));
  // A message past what the server reads at all ends that connection only.
  RoomClient huge;
  join(huge, "watch\n");
  // The result of send is not checked, as the server may close the connection while the message is
  // still on its way.
  huge.send(std::string(300000, '#') + "\n");
  EXPECT_TRUE(huge.receiveUntilClosed());
  ASSERT_TRUE(one.send("keycode 3062\n"));
  EXPECT_TRUE(watcher.receiveLine("key b"));
}

TEST_F(ServerOnLoopback, AFloodIsCutToTheRate) {
  options.rules.linesPerSecond = 50;
  options.rules.lineBurst = 20;
  start();
  RoomClient one, two;
  create(one);
  join(two);
  std::string flood;
  for (int i = 0; i < 100; ++i)
    flood += "keycode 1E61\n";
  // 100 lines in one message against a burst of 20: about 80 are dropped, and the player is told
  // so.
  ASSERT_TRUE(one.send(flood));
  EXPECT_EQ(one.receiveLine("error"), "error too many lines: at most 50 a second; lines dropped");
  // The lines of one message are stamped and sent on together: the burst's (less the create
  // line's), no more.
  ASSERT_TRUE(two.receiveLine("key a"));
  size_t keys = 0;
  for (size_t at = two.heard.find("key a\n"); at != std::string::npos;
       at = two.heard.find("key a\n", at + 1))
    ++keys;
  // The create line takes one of the 20, leaving 19. At 50 lines a second one comes back every 20
  // ms, so if that much time passes before the flood, 20 get through.
  EXPECT_GE(keys, 19u);
  EXPECT_LE(keys, 20u);
}

TEST_F(ServerOnLoopback, TooManyRoomsOrConnectionsAreRefused) {
  options.rules.maxRooms = 1;
  options.rules.maxConnections = 2;
  start();
  RoomClient one, two, three;
  create(one, "room01");
  ASSERT_TRUE(two.connect(port(), "/room/room02"));
  ASSERT_TRUE(two.send("create\n" + header()));
  EXPECT_EQ(two.receiveLine("refused"), "refused the server has too many rooms: try again later");
  EXPECT_TRUE(two.receiveUntilClosed());
  // The refused client must be gone from the count first, or the watcher would be the third
  // connection and be refused itself.
  ASSERT_TRUE(eventually([&] { return server->connectionCount() == 1; }));
  RoomClient watcher;
  join(watcher, "watch\n", "room01");
  // The upgrade itself succeeds and the refusal comes as a line after it, without the client
  // having sent anything.
  ASSERT_TRUE(three.connect(port(), "/room/room01"));
  EXPECT_EQ(three.receiveLine("refused"),
            "refused the server has too many connections: try again later");
  EXPECT_TRUE(three.receiveUntilClosed());
  ASSERT_TRUE(one.send("keycode 1E61\n"));
  EXPECT_TRUE(watcher.receiveLine("key a"));
}

TEST_F(ServerOnLoopback, AClientThatNeverReadsIsDropped) {
  startWithSmallQueues();
  RoomClient one, sleeper;
  create(one);
  watchWithoutReading(sleeper);
  // An ASSERT inside a helper leaves only the helper, so the test has to stop itself.
  if (HasFatalFailure()) return;
  std::string keys;
  // 4000 lines of 13 bytes make 52,000, under the 65,536 a message may have.
  for (int i = 0; i < 4000; ++i)
    keys += "keycode 1E61\n";
  // The sleeper reads nothing; the player's keys pile up for it until it is let go.
  for (int i = 0; i < 2000 && server->connectionCount() == 2; ++i) {
    ASSERT_TRUE(one.send(keys));
    // The player's queue is as small as the sleeper's, so it has to keep reading or it would be
    // dropped too.
    ASSERT_TRUE(one.receive());
  }
  EXPECT_TRUE(eventually([&] { return server->connectionCount() == 1; }));
  ASSERT_TRUE(one.send("ping 3\n"));
  EXPECT_EQ(one.receiveLine("pong"), "pong 3");
}

TEST_F(ServerOnLoopback, LateWatchersOfALongGameHearItWholeAndOneThatDoesNotReadIsDropped) {
  startWithSmallQueues();
  RoomClient one, sleeper;
  create(one);
  std::string keys;
  for (int i = 0; i < 4000; ++i)
    keys += "keycode 1E61\n";
  // A recording of some MiB, many chunks: the player reads its echo to the end each time.
  std::string sofar = LobbyDesk::recordingLines(one.heard);
  // Goes on until the recording is 3 MiB, 3,145,728 bytes. The numbered ping closes each round:
  // its pong comes after the echo of that round's keys, so the piece added to sofar is complete.
  for (int i = 0; sofar.size() < (3u << 20); ++i) {
    const size_t heard = one.heard.size();
    ASSERT_TRUE(one.send(keys + "ping " + std::to_string(i) + "\n"));
    ASSERT_TRUE(one.receiveLine("pong " + std::to_string(i)));
    sofar += LobbyDesk::recordingLines(one.heard.substr(heard));
  }
  // The pieces taken round by round add up to the whole, so no line was cut or counted twice
  // between them.
  ASSERT_EQ(sofar.size(), LobbyDesk::recordingLines(one.heard).size());
  // A watcher that never reads is sent the recording, and then dropped when the live lines pile
  // up behind it.
  watchWithoutReading(sleeper);
  if (HasFatalFailure()) return;
  for (int i = 0; i < 2000 && server->connectionCount() == 2; ++i) {
    ASSERT_TRUE(one.send(keys + "ping 0\n"));
    ASSERT_TRUE(one.receiveLine("pong 0"));
  }
  EXPECT_TRUE(eventually([&] { return server->connectionCount() == 1; }));
  // No keys are sent from here until all four watchers have joined, so each must catch up to
  // exactly this text.
  const std::string before = LobbyDesk::recordingLines(one.heard);
  // Watchers who read: each hears the room's stream so far, whole, then its mark.
  std::vector<std::unique_ptr<RoomClient>> watchers;
  for (int i = 0; i < 4; ++i) {
    watchers.push_back(std::make_unique<RoomClient>());
    join(*watchers.back(), "watch\n");
    const std::string& heard = watchers.back()->heard;
    const size_t mark = heard.find("\nmark ");
    // mark is the newline before the mark line; the + 1 keeps that newline in the text compared.
    const std::string caughtUp = heard.substr(0, mark + 1), expected = "seat watcher\n" + before;
    // Compared as a bool, so that a failure prints the first difference and not megabytes of text.
    ASSERT_TRUE(caughtUp == expected) << firstDifference(caughtUp, expected) << "watcher " << i;
  }
  // The keys sent while the sleeper was being dropped are in the recording as well.
  ASSERT_GT(before.size(), sofar.size());
  ASSERT_TRUE(one.send(keys + "over 0.001\n"));
  ASSERT_TRUE(one.receiveUntilClosed());
  ASSERT_TRUE(eventually([&] { return filesIn(folder / "games").size() == 1; }));
  std::ifstream in(filesIn(folder / "games")[0]);
  std::stringstream saved;
  saved << in.rdbuf();
  const std::string players = LobbyDesk::recordingLines(one.heard);
  EXPECT_TRUE(saved.str() == players) << firstDifference(saved.str(), players);
  for (std::unique_ptr<RoomClient>& watcher : watchers) {
    EXPECT_TRUE(watcher->receiveUntilClosed());
    const std::string watched = LobbyDesk::recordingLines(watcher->heard);
    // Caught-up part and live lines together must equal the saved file, with nothing lost or
    // doubled where they meet.
    EXPECT_TRUE(watched == saved.str()) << firstDifference(watched, saved.str());
  }
}

TEST_F(ServerOnLoopback, AServerOnAPortTakenSaysSo) {
  start();
  ServerOptions again = options;
  // The port the first server was given, which it still holds.
  again.port = port();
  SessionServer second(again);
  std::string error;
  EXPECT_FALSE(second.start(error));
  EXPECT_NE(error.find("port " + std::to_string(port())), std::string::npos) << error;
}
