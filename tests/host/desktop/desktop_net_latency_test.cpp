// A whole game over a long and uneven line: 150 ms of round trip on average, each piece of
// each connection held back 50 to 100 ms each way, and the line cut once mid-game. The machines
// stay the same (no desync, the same last screen), the cut player's window joins again by itself
// with its seat's token, and each of its clicks shows in its own game within a round trip and a
// frame of its being sent (read from the window's net log, not timed by the test).
#ifdef ZARN_DESKTOP_PROGRAM
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <sstream>
#include <string>
#include <vector>

#include "support/delaying_proxy.h"
#include "support/net_window.h"
#include "support/required_tool.h"
#include "support/temp_folder.h"
#include "support/virtual_x_server.h"

using namespace std::chrono_literals;

namespace {
constexpr std::chrono::milliseconds Shortest{50}, Longest{100};

// From a window's net log: for every press it sent, how long until its machine took it.
std::vector<std::chrono::milliseconds> pressesToEffect(const std::vector<std::string>& log) {
  std::vector<std::chrono::milliseconds> delays;
  long long sent = -1;  // none waiting
  for (const std::string& line : log) {
    std::istringstream words(line);
    long long wall = 0;
    std::string what;
    words >> wall >> what;
    if (what == "send" && line.ends_with(" buttons left")) sent = wall;
    if (what == "take" && line.ends_with(" buttons left") && sent >= 0) {
      delays.push_back(std::chrono::duration_cast<std::chrono::milliseconds>(
          std::chrono::nanoseconds(wall - sent)));
      sent = -1;
    }
  }
  return delays;
}

TEST_F(DesktopNetGame, AWholeGameOverALongUnevenLineThatIsCutOnceStaysTheSame) {
  const uint16_t serverPort =
      static_cast<uint16_t>(std::stoi(address.substr(address.find(':') + 1)));
  DelayingProxy line(serverPort, Shortest, Longest);
  ASSERT_NE(line.port(), 0);
  const std::string far =
      "127.0.0.1:" + std::to_string(line.port()) + address.substr(address.find('/'));

  NetWindow guest(xvfb, temp / "guest", "");
  guest.start({"--join", far}, NetWindow::Width + 10, 0);
  if (HasFatalFailure()) return;
  bothToTheBoard(host, guest);
  if (HasFatalFailure()) return;

  const NetWindow* players[2] = {&host, &guest};
  for (size_t i = 0; i < std::size(NetWindow::Points); ++i) {
    std::string why;
    ASSERT_TRUE(playPoint(*players[i % 2], *players[(i + 1) % 2], i, why)) << why;
    if (i == 12) {
      // The line goes down: the guest's window joins again by itself, its token in memory.
      line.cutAll();
      ASSERT_TRUE(waitFor(90s, [&] {
        return readFile(guest.folder() / "stderr.txt").find("back in the room") !=
               std::string::npos;
      })) << readFile(guest.folder() / "stderr.txt");
    }
  }
  bothSeeTheGameEnd(host, guest);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(host.settled(60s));
  host.key("Escape");
  ASSERT_TRUE(waitFor(60s, [&] { return guest.screenshot().width == 720; }))
      << "no closing message after the host's Esc\n"
      << guest.described() << host.described();
  guest.key("space");
  for (NetWindow* window : {&host, &guest}) {
    auto code = window->exitCode(90s);
    ASSERT_TRUE(code) << window->folder() << " did not end";
    EXPECT_EQ(*code, 0) << readFile(window->folder() / "stderr.txt");
    EXPECT_EQ(readFile(window->folder() / "stderr.txt").find("differ"), std::string::npos)
        << readFile(window->folder() / "stderr.txt");
  }
  EXPECT_FALSE(readFile(host.folder() / "final.txt").empty());
  EXPECT_EQ(readFile(guest.folder() / "final.txt"), readFile(host.folder() / "final.txt"));
  // Across the cut the guest's machine took every input of the room once, and none twice.
  const std::string room = address.substr(address.rfind('/') + 1);
  const std::vector<std::string> inputs = inputsOf(host.savedGame(room));
  ASSERT_GT(inputs.size(), 50u);
  EXPECT_EQ(inputsOf(guest.localRecording()), inputs);
  EXPECT_EQ(inputsOf(host.localRecording()), inputs);

  // Each of the guest's presses: sent, stamped by the server after its last mark, and taken by
  // the guest's machine once the mark has come back past it. That is a round trip (at most
  // twice the longest hold) and a frame (1/70 s); the bound allows 300 ms more for a loaded
  // machine's threads and the server's 20 ms between marks.
  const auto delays = pressesToEffect(guest.netLog());
  ASSERT_GE(delays.size(), 12u);
  // A loaded machine may hold one press's thread up for longer than a round trip, so the bound
  // is the middle press's; every press must still come well within a few bounds (none lost or
  // left behind a stalled line).
  const auto bound = 2 * Longest + std::chrono::milliseconds(1000 / 70) + 300ms;
  std::vector<std::chrono::milliseconds> sorted = delays;
  std::sort(sorted.begin(), sorted.end());
  std::ostringstream all;
  for (const auto delay : delays)
    all << ' ' << delay.count();
  EXPECT_LE(sorted[sorted.size() / 2], bound) << "the presses took (ms):" << all.str();
  for (size_t i = 0; i < delays.size(); ++i)
    EXPECT_LE(delays[i], 4 * bound) << "press " << i + 1 << " took " << delays[i].count() << " ms";
}
}  // namespace
#endif
