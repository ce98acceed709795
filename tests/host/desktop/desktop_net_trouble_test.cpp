// A window in a room of a server of the test's, with a player of the test's own in seat 1 (a
// client that speaks the server's lines and runs the room's PC headless, as a window would),
// and what the window says when things go wrong: the other machine's digests differ (DESYNC in
// its title), the line to the server goes and comes back (joining again, then back in the room),
// the server stays away (the window gives up and says why), the server is killed and started
// again on its port without the room (the seat cannot be taken back). The test waits for the title,
// never for a fixed time.
#ifdef ZARN_DESKTOP_PROGRAM
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "host/common/net_message.h"
#include "host/common/net_stream.h"
#include "host/common/recording_writer.h"
#include "host/desktop/net_title.h"
#include "host/server/session_server.h"
#include "support/delaying_proxy.h"
#include "support/net_follower.h"
#include "support/net_window.h"
#include "support/required_tool.h"
#include "support/room_client.h"
#include "support/server_process.h"
#include "support/temp_folder.h"
#include "support/virtual_x_server.h"

using namespace std::chrono_literals;

namespace {
constexpr const char* Room = "trouble7";

// Seat 1 of the room, played by the test: it makes the room, follows its stream on a PC of its
// own and sends that PC's digests, each changed in its last bit when told to lie, so that the
// server finds the machines apart from the first whole second on.
class TestPlayer {
 public:
  TestPlayer(uint16_t port, bool lies) : lies_(lies) {
    ok_ = client_.connect(port, std::string("/room/") + Room) &&
          client_.send("create\n" + RecordingWriter().header(MachineConfig{}) +
                       settingsFileLine("2\r\n"));
    if (ok_) thread_ = std::thread([this] { follow(); });
  }
  ~TestPlayer() {
    stopping_ = true;
    if (thread_.joinable()) thread_.join();
  }
  bool ok() const { return ok_; }
  // The machine time of the first digest sent, once there is one.
  std::optional<MachineTime> firstDigest() const {
    std::lock_guard lock(mutex_);
    return firstDigest_;
  }

 private:
  void follow() {
    NetStream stream;
    auto feed = [&] {
      if (stopping_) return false;
      std::optional<std::string> message = client_.receive();
      if (!message) return false;
      stream.receive(*message);
      stream.takeControl();
      return true;
    };
    auto digestMade = [&](MachineTime at, uint64_t digest) {
      {
        std::lock_guard lock(mutex_);
        if (!firstDigest_) firstDigest_ = at;
      }
      ClientLine line;
      line.kind = ClientLine::Digest;
      line.time = at;
      line.frameHash = lies_ ? digest ^ 1 : digest;
      client_.send(clientLineText(line));
    };
    followRoom(stream, feed, ZARN_DATA_DIR, digestMade);
  }

  bool lies_;
  bool ok_ = false;
  RoomClient client_;
  std::atomic<bool> stopping_ = false;
  mutable std::mutex mutex_;
  std::optional<MachineTime> firstDigest_;
  std::thread thread_;
};

class WindowInATestRoom : public ::testing::Test {
 protected:
  void SetUp() override {
    if (xvfb.display().empty()) ZARN_MISSING_TOOL("Xvfb cannot start here");
    startServer(0);
  }

  void startServer(uint16_t port) {
    ServerOptions options;
    options.address = "127.0.0.1";
    options.port = port;
    options.games = temp / "games";
    server = std::make_unique<SessionServer>(options);
    std::string error;
    ASSERT_TRUE(server->start(error)) << error;
    serverPort = server->port();
  }

  // The window joins the room at port as seat 2, and knows seat 1 is there.
  void join(uint16_t port, const std::map<std::string, std::string>& environment = {}) {
    window.start({"--join", "127.0.0.1:" + std::to_string(port) + "/" + Room}, 0, 0, environment);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(titleHas("seat 1: connected")) << window.title();
    EXPECT_NE(window.title().find(" - seat 2 - "), std::string::npos) << window.title();
  }

  bool titleHas(const std::string& words, std::chrono::seconds within = 90s) const {
    return waitFor(within, [&] { return window.title().find(words) != std::string::npos; });
  }
  std::string said() const { return readFile(window.folder() / "stderr.txt"); }

  Xvfb xvfb{NetWindow::ScreenSize};
  TempFolder temp;
  std::unique_ptr<SessionServer> server;
  uint16_t serverPort = 0;
  NetWindow window{xvfb, temp / "window", ""};
};

TEST_F(WindowInATestRoom, SaysDesyncInItsTitleWhenTheOtherMachinesDigestDiffers) {
  TestPlayer liar(serverPort, true);
  ASSERT_TRUE(liar.ok());
  join(serverPort);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(titleHas(" - DESYNC at ")) << window.title() << "\n" << said();
  // Where the machines first went apart: the first whole second both digests were made at.
  ASSERT_TRUE(liar.firstDigest());
  EXPECT_NE(window.title().find(" - DESYNC at " + shownSeconds(*liar.firstDigest())),
            std::string::npos)
      << window.title();
  EXPECT_NE(said().find("the machines of the room differ from machine time"), std::string::npos)
      << said();
}

TEST_F(WindowInATestRoom, JoinsAgainWhenTheServerComesBackAndGivesUpWhenItStaysAway) {
  TestPlayer player(serverPort, false);
  ASSERT_TRUE(player.ok());
  // The window reaches the server through a line of the test's, which can go and come back on
  // the same port while the server keeps the room.
  auto line = std::make_unique<DelayingProxy>(serverPort, 0ms, 0ms);
  const uint16_t linePort = line->port();
  ASSERT_NE(linePort, 0);
  join(linePort, {{"ZARN_REJOIN_SECS", "30"}});
  if (HasFatalFailure()) return;
  EXPECT_EQ(window.title().find("joining again"), std::string::npos) << window.title();

  // The server is out of reach: the window tries again and says so.
  line.reset();
  ASSERT_TRUE(titleHas(" - connection lost, joining again")) << window.title();
  // Back on the same port, with the room: the window takes its seat back by itself.
  line = std::make_unique<DelayingProxy>(serverPort, 0ms, 0ms, linePort);
  ASSERT_EQ(line->port(), linePort);
  ASSERT_TRUE(waitFor(90s,
                      [&] {
                        return said().find("back in the room " + std::string(Room) +
                                           " as seat 2") != std::string::npos &&
                               window.title().find("joining again") == std::string::npos;
                      }))
      << window.title() << "\n"
      << said();
  EXPECT_TRUE(titleHas(" - seat 2 - seat 1: connected")) << window.title();

  // Out of reach for longer than the window tries (ZARN_REJOIN_SECS): it gives up and says why.
  line.reset();
  ASSERT_TRUE(titleHas(" - connection lost, joining again")) << window.title();
  ASSERT_TRUE(titleHas(" - the server could not be reached again", 120s)) << window.title();
  EXPECT_EQ(window.title().find("joining again"), std::string::npos) << window.title();
  EXPECT_NE(said().find("the seat could not be taken back: the server could not be reached again"),
            std::string::npos)
      << said();
  // The window stays, with the reason in its title, until the player closes it.
  EXPECT_FALSE(window.exitCode(0s));
}

TEST_F(WindowInATestRoom, SaysTheSeatCannotBeTakenBackFromAServerKilledAndStartedAgain) {
  // A zarn-server of its own, to be killed as a machine that goes down would be.
  auto killed = std::make_unique<ServerProcess>(temp / "server", 0);
  const uint16_t port = killed->port();
  ASSERT_NE(port, 0) << readFile(temp / "server" / "server.txt");
  auto player = std::make_unique<TestPlayer>(port, false);
  ASSERT_TRUE(player->ok());
  join(port);
  if (HasFatalFailure()) return;

  // Killed, its rooms with it: the window tries again meanwhile.
  killed->kill();
  player.reset();
  ASSERT_TRUE(titleHas(" - connection lost, joining again")) << window.title();
  // Started again on the same port, without the room: the seat cannot be had there.
  ServerProcess again(temp / "server-again", port);
  ASSERT_EQ(again.port(), port) << readFile(temp / "server-again" / "server.txt");
  ASSERT_TRUE(titleHas(" - the server refused: ")) << window.title() << "\n" << said();
  EXPECT_EQ(window.title().find("joining again"), std::string::npos) << window.title();
  EXPECT_NE(
      said().find("the seat could not be taken back: the server refused: there is no such room"),
      std::string::npos)
      << said();
}
}  // namespace
#endif
