// Two windows play a whole game against each other over the net, as two people at two machines
// would: `zarn --host` in one (the server in its process, a room made from its machine), `zarn
// --join` in the other, each clicking with its own mouse. At every F12 both save the same
// picture; a watcher who comes in mid-game catches up and ends on the same screen; the joining
// player's process killed mid-game comes back to its seat with the token it kept and loses no
// input; a wrong token is refused; and the game the server saved replays in zarn-sim to the
// same pictures.
#ifdef ZARN_DESKTOP_PROGRAM
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "support/net_window.h"
#include "support/required_tool.h"
#include "support/temp_folder.h"
#include "support/virtual_x_server.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {
// The host's room is its machine, with its setting.
TEST_F(DesktopNetGame, TwoWindowsPlayAWholeGameAWatcherCatchesUpAPlayerComesBack) {
  const std::string room = address.substr(address.rfind('/') + 1);
  EXPECT_NE(host.title().find(room), std::string::npos) << host.title();

  // The other player, whose own setting (none) does not count: the room's does.
  NetWindow guest(xvfb, temp / "guest", "");
  guest.start({"--join", address}, NetWindow::Width + 10, 0);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(waitFor(60s,
                      [&] {
                        return host.title().find("seat 2: connected") != std::string::npos &&
                               guest.title().find("seat 1: connected") != std::string::npos;
                      }))
      << host.title() << " | " << guest.title();
  EXPECT_NE(guest.title().find("seat 2"), std::string::npos) << guest.title();

  // The title and its tune on both; a key from the guest takes both to the board.
  bothToTheBoard(host, guest);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(host.settled(60s));

  std::vector<std::pair<PngPicture, PngPicture>> shots;
  NetWindow* players[2] = {&host, &guest};
  auto bothSaveAPicture = [&] {
    ASSERT_TRUE(host.settled(60s));
    ASSERT_TRUE(players[1]->settled(60s));
    shots.emplace_back(host.screenshot(), players[1]->screenshot());
    ASSERT_TRUE(shots.back().first.ok() && shots.back().second.ok()) << "F12 saved nothing";
    EXPECT_EQ(shots.back().first.pixels, shots.back().second.pixels)
        << "F12 picture " << shots.size() << " differs between the two windows";
  };

  // Two people, a point each in turn, each with their own mouse: the one who clicks takes the
  // mouse. Every point is empty when it is clicked, so every click is a move.
  NetWindow watcher(xvfb, temp / "watcher", "");
  std::unique_ptr<NetWindow> comeback;
  for (size_t i = 0; i < std::size(NetWindow::Points); ++i) {
    std::string why;
    ASSERT_TRUE(playPoint(*players[i % 2], *players[(i + 1) % 2], i, why)) << why;
    if (i == 5) {
      bothSaveAPicture();
      if (HasFatalFailure()) return;
      // A watcher from here: the game so far at full speed, then live.
      watcher.start({"--join", address, "--watch"}, 0, NetWindow::Height + 10);
      if (HasFatalFailure()) return;
      EXPECT_NE(watcher.title().find("watching"), std::string::npos) << watcher.title();
    }
    if (i == 11) {
      // The guest's process dies; its seat waits for it. A window with a wrong token is
      // refused; the guest started again takes its seat back with the token it kept.
      players[1]->kill();
      ASSERT_TRUE(waitFor(60s, [&] {
        return host.title().find("seat 2: held") != std::string::npos;
      })) << host.title();
      NetWindow stranger(xvfb, temp / "stranger", "");
      EXPECT_EQ(stranger.run({"--join", address, "--token", std::string(32, 'a')}, 60s), 2);
      EXPECT_NE(readFile(stranger.folder() / "stderr.txt").find("refused"), std::string::npos)
          << readFile(stranger.folder() / "stderr.txt");
      comeback = std::make_unique<NetWindow>(xvfb, temp / "guest", "");
      comeback->start({"--join", address}, NetWindow::Width + 10, 0);
      if (HasFatalFailure()) return;
      players[1] = comeback.get();
      ASSERT_TRUE(waitFor(90s,
                          [&] {
                            return comeback->title().find("seat 2") != std::string::npos &&
                                   comeback->movesPlayed() >= host.movesPlayed();
                          }))
          << comeback->title() << ": the guest did not catch up";
      bothSaveAPicture();
      if (HasFatalFailure()) return;
    }
  }
  bothSeeTheGameEnd(host, *players[1]);
  if (HasFatalFailure()) return;
  NetWindow& guestNow = *players[1];
  bothSaveAPicture();  // the result panel
  if (HasFatalFailure()) return;

  // Esc from the guest ends the game for everyone: the closing message, then a key.
  guestNow.key("Escape");
  ASSERT_TRUE(waitFor(60s, [&] { return host.screenshot().width == 720; }))
      << "no closing message after the guest's Esc\n"
      << host.described() << guestNow.described();
  host.key("space");
  for (NetWindow* window : {&host, &guestNow, &watcher}) {
    auto code = window->exitCode(90s);
    ASSERT_TRUE(code) << window->folder() << " did not end";
    EXPECT_EQ(*code, 0) << readFile(window->folder() / "stderr.txt");
  }
  const std::string finalScreen = readFile(host.folder() / "final.txt");
  ASSERT_FALSE(finalScreen.empty());
  EXPECT_EQ(readFile(guestNow.folder() / "final.txt"), finalScreen);
  EXPECT_EQ(readFile(watcher.folder() / "final.txt"), finalScreen) << "the watcher's last screen";
  for (NetWindow* window : {&host, &guestNow, &watcher})
    EXPECT_EQ(readFile(window->folder() / "stderr.txt").find("differ"), std::string::npos)
        << readFile(window->folder() / "stderr.txt");

  // The game as the server saved it, with the host's F12 moments, replays to its pictures.
  const std::string saved = host.savedGame(room);
  ASSERT_FALSE(saved.empty()) << "the server saved no game";
  // Every machine took every input of the room once, and none twice.
  const std::vector<std::string> inputs = inputsOf(saved);
  ASSERT_GT(inputs.size(), 50u);
  EXPECT_EQ(inputsOf(host.localRecording()), inputs);
  EXPECT_EQ(inputsOf(guestNow.localRecording()), inputs);
  EXPECT_EQ(inputsOf(watcher.localRecording()), inputs);
  SimPictures sim = replayInZarnSim(temp / "sim", saved, host.localRecording());
  EXPECT_EQ(sim.code, 0) << sim.output;
  EXPECT_EQ(sim.finalScreen, finalScreen);
  const auto hostShots = screenshotsIn(host.folder());
  ASSERT_GE(hostShots.size(), shots.size());
  ASSERT_EQ(sim.screenshots.size(), hostShots.size());
  for (const auto& [name, picture] : hostShots) {
    ASSERT_TRUE(sim.screenshots.count(name)) << name;
    EXPECT_TRUE(picture.ok() && sim.screenshots.at(name).pixels == picture.pixels) << name;
  }
}
}  // namespace
#endif
