#pragma once
// A zarn window of a game over the net, started by a test on its X server in a folder of its
// own (the game's files, its home, its logs), placed where the test says so that the windows of
// a game never cover one another; and what the test reads of it: its title, its sounds, its
// pictures, its net log, the recordings it and its server wrote.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "support/game_copy.h"
#include "support/png_file.h"
#include "support/required_tool.h"
#include "support/temp_folder.h"
#include "support/virtual_x_server.h"
#include "support/wait_for.h"
#include "support/window_program.h"

class NetWindow {
 public:
  static constexpr const char* ScreenSize = "1400x1000x24";
  static constexpr int Width = 640, Height = 480;
  // The 25 points of the board, in picture pixels.
  static constexpr int Points[25][2] = {
      {147, 15},  {88, 39},   {147, 39},  {206, 39},  {103, 57},  {191, 57},  {122, 75},
      {172, 75},  {62, 99},   {88, 99},   {146, 99},  {206, 99},  {231, 99},  {122, 123},
      {172, 123}, {103, 141}, {191, 141}, {88, 159},  {147, 159}, {206, 159}, {147, 183},
      {145, 64},  {112, 99},  {181, 99},  {147, 134},
  };
  // The game's sound effects by number, as the sounds tell where the game is.
  static constexpr int GameOver = 1, ScreenChange = 4, TitleTune = 6;

  // setting: the game's zarn.inst in the folder; empty: none.
  NetWindow(const Xvfb& x, std::filesystem::path folder, const std::string& setting);
  ~NetWindow();

  // Starts zarn with arguments, and once its window shows a picture moves it to (x, y).
  void start(const std::vector<std::string>& arguments, int x, int y,
             const std::map<std::string, std::string>& environment = {});
  // Runs zarn with arguments that give no window (a refusal): its exit code.
  std::optional<int> run(const std::vector<std::string>& arguments, std::chrono::seconds within);
  void kill();
  std::optional<int> exitCode(std::chrono::seconds within) { return program_.exitCode(within); }

  // --host: the address it says the other player joins with, this machine's name made
  // 127.0.0.1; empty when it says none in time.
  std::string joinAddress(std::chrono::seconds within) const;
  std::string title() const;
  void key(const std::string& name) const;
  void clickAt(int pictureX, int pictureY) const;
  void clickPoint(size_t index) const { clickAt(Points[index][0], Points[index][1]); }

  // How many times the card has played the game's sound effect number, and the moves' sounds.
  size_t effectsPlayed(int number) const;
  size_t movesPlayed() const;

  std::optional<PngPicture> shot() const;
  // The window once it has stopped changing.
  std::optional<PngPicture> settled(std::chrono::seconds within) const;
  // F12, and the picture it saved once it is there.
  PngPicture screenshot() const;

  const std::filesystem::path& folder() const { return folder_; }
  // What ZARN_RECORD wrote: the inputs as this machine took them and its F12 moments.
  std::string localRecording() const;
  // The game a hosting window's server saved for room; empty when there is none.
  std::string savedGame(const std::string& room) const;
  // The lines of ZARN_NET_LOG.
  std::vector<std::string> netLog() const;
  // For a failure: what the window said, whether its program still runs, where its threads
  // wait, and the end of its net log.
  std::string described() const;

 private:
  std::string x(const std::string& command) const;

  const Xvfb& x_;
  std::filesystem::path folder_;
  WindowProgram program_;
  std::string id_;
  int screenshots_ = 0;
};

// Starts host with --host 0 at the top left of the screen; address: what it says the other
// player joins with. The test fails when it says none in time.
void startHost(NetWindow& host, std::string& address);
// A game over the net on a test's X server: the host's window in temp/host with its setting (a
// card at 220h: the sounds tell the test where the game is), started before the test, and the
// address the other player joins with.
class DesktopNetGame : public ::testing::Test {
 protected:
  void SetUp() override {
    if (xvfb.display().empty()) ZARN_MISSING_TOOL("Xvfb cannot start here");
    startHost(host, address);
  }

  Xvfb xvfb{NetWindow::ScreenSize};
  TempFolder temp;
  NetWindow host{xvfb, temp / "host", "2\r\n"};
  std::string address;
};

// The title and its tune on both windows; a key from the guest then takes both to the board.
void bothToTheBoard(const NetWindow& host, const NetWindow& guest);
// The game's end has sounded in both windows.
void bothSeeTheGameEnd(const NetWindow& host, const NetWindow& guest);

// The player clicks point index of the board once its window has settled (again, should the
// click fall into a stone's drawing on a loaded machine), until the move has been played in the
// player's window and in the other's.
bool playPoint(const NetWindow& player, const NetWindow& other, size_t index, std::string& why);

// A game's recording replayed in zarn-sim with the F12 moments of a window's own recording put
// in: the pictures by name, the last screen, the exit code.
struct SimPictures {
  int code = -1;
  std::string output, finalScreen;
  std::map<std::string, PngPicture> screenshots;
};
SimPictures replayInZarnSim(const std::filesystem::path& folder, const std::string& game,
                            const std::string& windowRecording);
// The inputs of a recording in their order, without their times: a window that took every
// input of its room once, and none twice, took the room's recording's.
std::vector<std::string> inputsOf(const std::string& recording);
// The recording with "screenshot NAME" lines put in at the moments the window's own recording
// names, after every input up to that moment.
std::string withScreenshots(const std::string& game, const std::string& windowRecording);
