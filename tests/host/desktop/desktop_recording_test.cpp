// A session played by a hand at the mouse and keyboard on the real window, recorded with
// ZARN_RECORD, replays to the same run in zarn-sim and in the window (ZARN_REPLAY): the same
// pictures where F12 was pressed, the same sound blocks, the same last text screen, the same
// exit code; and a recording cut at any line still replays up to that line.
#ifdef ZARN_DESKTOP_PROGRAM
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "host/common/script.h"
#include "host/desktop/pointer_glide.h"
#include "support/game_copy.h"
#include "support/png_file.h"
#include "support/program_window.h"
#include "support/required_tool.h"
#include "support/temp_folder.h"
#include "support/text_lines.h"
#include "support/virtual_x_server.h"
#include "support/wait_for.h"
#include "support/window_pictures.h"
#include "support/window_program.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {
// The 25 points of the board, as the scripted sessions click them.
constexpr int Points[25][2] = {
    {147, 15},  {88, 39},   {147, 39},  {206, 39},  {103, 57},  {191, 57},  {122, 75},
    {172, 75},  {62, 99},   {88, 99},   {146, 99},  {206, 99},  {231, 99},  {122, 123},
    {172, 123}, {103, 141}, {191, 141}, {88, 159},  {147, 159}, {206, 159}, {147, 183},
    {145, 64},  {112, 99},  {181, 99},  {147, 134},
};

class Window {
 public:
  Window(const Xvfb& x, fs::path folder) : x_(x), folder_(std::move(folder)) {}
  void start(const std::map<std::string, std::string>& environment, bool findWindow = true) {
    ASSERT_TRUE(program_.start(x_.display(), folder_, environment));
    if (!findWindow) return;
    id_ = shownWindow(x_.display(), program_.pid(), folder_ / "frames.log", 90s);
    ASSERT_FALSE(id_.empty()) << "no window titled Zarn showed a picture";
  }

  std::string x(const std::string& command) const { return onDisplay(x_.display(), command); }
  void clickAt(int px, int py) { clickPicturePixel(x_.display(), id_, px, py); }
  void key(const std::string& name) { toolAnswer(x("xdotool key --window " + id_ + " " + name)); }
  std::string title() const { return toolAnswer(x("xdotool getwindowname " + id_)); }

  std::optional<PngPicture> shot() {
    return windowShot(x_.display(), id_, folder_ / "window-shot.png");
  }
  // The window once it has stopped changing (a dissolve or a fade is over).
  std::optional<PngPicture> settled(std::chrono::seconds within) {
    return settledShot(within, [this] { return shot(); });
  }

  // F12, and the picture it saved once it is there.
  PngPicture screenshot() {
    size_t before = screenshotsIn(folder_).size();
    char name[32];
    std::snprintf(name, sizeof name, "zarn%04zu.png", before + 1);
    key("F12");
    return savedPicture(folder_ / name, 20s);
  }

  std::optional<int> exitCode(std::chrono::seconds within) { return program_.exitCode(within); }

  // How many blocks of this many samples the card has played so far.
  size_t blocksPlayed(size_t samples) const {
    std::string wanted = " samples=" + std::to_string(samples) + " ";
    size_t count = 0;
    for (const std::string& line : linesOf(readFile(folder_ / "audio.log")))
      count += line.find(wanted) != std::string::npos ? 1 : 0;
    return count;
  }

  const fs::path& folder() const { return folder_; }
  const std::string& windowId() const { return id_; }

 private:
  const Xvfb& x_;
  fs::path folder_;
  WindowProgram program_;
  std::string id_;
};

struct SimRun {
  int code = -1;
  std::string report, finalScreen, audio, folderSetting;
  std::map<std::string, PngPicture> screenshots;
};

SimRun zarnSim(const fs::path& folder, const fs::path& recording) {
  copyGame(folder);
  // A setting of the folder's own: the recording's (none) is the one the run must start with.
  writeFile(folder / "zarn.inst", "0\r\n");
  SimRun run;
  std::string command = "cd '" + folder.string() + "' && '" + ZARN_SIM +
                        "' --out out --audio-log audio.log '" + recording.string() +
                        "' >sim.txt 2>&1";
  run.code = WEXITSTATUS(std::system(command.c_str()));
  run.report = readFile(folder / "out" / "report.txt");
  run.finalScreen = readFile(folder / "out" / "final.txt");
  run.audio = readFile(folder / "audio.log");
  run.screenshots = screenshotsIn(folder / "out");
  run.folderSetting = readFile(folder / "zarn.inst");
  return run;
}

// Empty when the two logs are the same, else where they part.
std::string difference(const std::string& a, const std::string& b) {
  std::vector<std::string> x = linesOf(a), y = linesOf(b);
  for (size_t i = 0; i < std::max(x.size(), y.size()); ++i) {
    std::string left = i < x.size() ? x[i] : "(nothing)", right = i < y.size() ? y[i] : "(nothing)";
    if (left != right) return "line " + std::to_string(i + 1) + ": " + left + " | " + right;
  }
  return {};
}

bool samePictures(const std::map<std::string, PngPicture>& a,
                  const std::map<std::string, PngPicture>& b) {
  if (a.size() != b.size()) return false;
  for (const auto& [name, picture] : a) {
    auto other = b.find(name);
    if (other == b.end() || !picture.ok() || other->second.width != picture.width ||
        other->second.height != picture.height || other->second.pixels != picture.pixels)
      return false;
  }
  return true;
}
}  // namespace

TEST(DesktopRecording, ASessionInTheWindowReplaysBitForBitInZarnSimAndInTheWindow) {
  Xvfb xvfb;
  if (xvfb.display().empty()) ZARN_MISSING_TOOL("Xvfb cannot start here");
  TempFolder temp;
  const fs::path recording = temp / "session.zsim";
  const size_t gameOverSamples = effectSamples(1), screenSamples = effectSamples(4),
               titleSamples = effectSamples(6);
  ASSERT_GT(gameOverSamples, 0u);

  Window played(xvfb, temp / "played");
  copyGame(played.folder());
  played.start({{"ZARN_RECORD", recording.string()},
                {"ZARN_AUDIO_LOG", "audio.log"},
                {"ZARN_FINAL_SCREEN", "final.txt"}});
  if (HasFatalFailure()) return;

  // The setup screen: the card at 220h, saved, the confirmation clicked away.
  ASSERT_TRUE(played.settled(30s)) << "no steady setup screen";
  played.clickAt(150, 93);
  auto chosen = played.settled(30s);
  ASSERT_TRUE(chosen);
  played.clickAt(190, 130);
  ASSERT_TRUE(waitFor(60s, [&] {
    auto now = played.settled(5s);
    return now && now->pixels != chosen->pixels;
  })) << "no confirmation after the save button";
  played.clickAt(160, 100);
  // The title with its tune, then a key: the pictures before the board, and the board.
  ASSERT_TRUE(waitFor(60s, [&] { return played.blocksPlayed(titleSamples) >= 1; }))
      << "no title tune";
  ASSERT_TRUE(played.settled(30s));
  size_t screens = played.blocksPlayed(screenSamples);
  played.key("space");
  ASSERT_TRUE(waitFor(60s, [&] { return played.blocksPlayed(screenSamples) >= screens + 3; }))
      << "the board never came";
  ASSERT_TRUE(played.settled(30s));

  // Against the computer, every point in turn until the game is over; F12 on the board.
  played.clickAt(30, 190);
  ASSERT_TRUE(played.settled(30s));
  bool over = false;
  for (int round = 0; round < 60 && !over; ++round) {
    // Not a click more once the game is over: a click ends the game-over screen.
    for (size_t i = 0; i < std::size(Points) && !over; ++i) {
      played.clickAt(Points[i][0], Points[i][1]);
      std::this_thread::sleep_for(100ms);  // the pace of a hand, not a wait for the game
      over = played.blocksPlayed(gameOverSamples) >= 1;
    }
    if (round == 0 && !over) {
      ASSERT_TRUE(played.screenshot().ok()) << "F12 on the board saved nothing";
    }
  }
  ASSERT_TRUE(over) << "the game against the computer did not end";
  // F12 on the result panel once it is revealed; a letter starts a new game.
  ASSERT_TRUE(played.settled(60s));
  ASSERT_TRUE(played.screenshot().ok()) << "F12 on the result panel saved nothing";
  screens = played.blocksPlayed(screenSamples);
  played.key("a");
  ASSERT_TRUE(waitFor(60s, [&] { return played.blocksPlayed(screenSamples) > screens; }))
      << "no new game";
  ASSERT_TRUE(played.settled(30s));

  // Esc: the closing message, on the text screen (F12 saves 720 x 400 there); then each
  // language in turn, and a key.
  played.key("Escape");
  PngPicture message;
  ASSERT_TRUE(waitFor(60s, [&] {
    message = played.screenshot();
    return message.width == 720;
  })) << "no text screen after Esc";
  auto languageShown = [&](const std::string& key) {
    PngPicture before = played.screenshot();
    played.key(key);
    bool changed = false;
    PngPicture previous = before;
    waitFor(60s, [&] {
      PngPicture now = played.screenshot();
      bool steady = changed && now.pixels == previous.pixels;
      changed = changed || now.pixels != before.pixels;
      previous = now;
      return steady;
    });
    return previous;
  };
  PngPicture english = languageShown("e");
  PngPicture dutch = languageShown("n");
  EXPECT_NE(english.pixels, dutch.pixels) << "the two languages look the same";
  played.key("space");
  auto playedCode = played.exitCode(60s);
  ASSERT_TRUE(playedCode) << "the program did not end after the closing message";
  EXPECT_EQ(*playedCode, 0) << readFile(played.folder() / "stderr.txt");

  const std::string recorded = readFile(recording);
  ASSERT_TRUE(recorded.starts_with(RecordingFirstLine)) << recorded.substr(0, 200);
  const auto playedShots = screenshotsIn(played.folder());
  ASSERT_GE(playedShots.size(), 5u);
  const std::string playedAudio = readFile(played.folder() / "audio.log");
  const std::string playedScreen = readFile(played.folder() / "final.txt");
  ASSERT_FALSE(playedScreen.empty());

  // zarn-sim, from the recording alone.
  SimRun sim = zarnSim(temp / "sim", recording);
  EXPECT_EQ(sim.code, 0) << readFile(temp / "sim" / "sim.txt");
  EXPECT_NE(recorded.find("\nno-settings-file\n"), std::string::npos);
  EXPECT_EQ(sim.folderSetting, "0\r\n") << "the replay wrote the folder's own setting";
  EXPECT_NE(sim.report.find("exit=" + std::to_string(*playedCode) + "\n"), std::string::npos)
      << sim.report;
  EXPECT_EQ(sim.finalScreen, playedScreen);
  EXPECT_EQ(difference(sim.audio, playedAudio), "");
  EXPECT_TRUE(samePictures(sim.screenshots, playedShots))
      << sim.screenshots.size() << " pictures against " << playedShots.size();

  // The window again, playing the recording with no hand at all.
  Window replayed(xvfb, temp / "replayed");
  copyGame(replayed.folder());
  replayed.start({{"ZARN_REPLAY", recording.string()},
                  {"ZARN_AUDIO_LOG", "audio.log"},
                  {"ZARN_FINAL_SCREEN", "final.txt"}},
                 false);
  if (HasFatalFailure()) return;
  // In real time: as long as the recording, and time to spare for a loaded machine.
  const Script whole = parseScript(recorded, "session.zsim");
  ASSERT_TRUE(whole.ok()) << whole.error;
  auto replayedCode =
      replayed.exitCode(std::chrono::duration_cast<std::chrono::seconds>(whole.endTime) + 120s);
  ASSERT_TRUE(replayedCode) << "the replay did not end";
  EXPECT_EQ(*replayedCode, *playedCode) << readFile(replayed.folder() / "stderr.txt");
  EXPECT_EQ(readFile(replayed.folder() / "final.txt"), playedScreen);
  EXPECT_EQ(difference(readFile(replayed.folder() / "audio.log"), playedAudio), "");
  EXPECT_TRUE(samePictures(screenshotsIn(replayed.folder()), playedShots));

  // Esc on the keyboard ends a replay at once, and the game is the player's from then on: the
  // title says so, and the player's click on the setup screen chooses the card. The recording's
  // PC, with its one input ten minutes on: the replay waits on the setup screen meanwhile.
  std::string idle;
  for (const std::string& line : linesOf(recorded)) {
    if (line.starts_with("at ")) break;
    idle += line + "\n";
  }
  writeFile(temp / "idle.zsim", idle + "at 600000\nmove 0 0\n");
  Window stopped(xvfb, temp / "stopped");
  copyGame(stopped.folder());
  stopped.start({{"ZARN_REPLAY", (temp / "idle.zsim").string()}});
  if (HasFatalFailure()) return;
  EXPECT_NE(stopped.title().find("replaying a recording"), std::string::npos) << stopped.title();
  auto setup = stopped.settled(30s);
  ASSERT_TRUE(setup) << "no steady setup screen in the replay";
  stopped.key("Escape");
  ASSERT_TRUE(waitFor(30s,
                      [&] {
                        return stopped.title().find("the replay is over, the game is yours") !=
                               std::string::npos;
                      }))
      << "the title after Esc: " << stopped.title();
  EXPECT_NE(readFile(stopped.folder() / "stderr.txt")
                .find("the replay was ended with Esc; the game is yours"),
            std::string::npos);
  stopped.clickAt(150, 93);
  EXPECT_TRUE(waitFor(30s, [&] {
    auto now = stopped.settled(5s);
    return now && now->pixels != setup->pixels;
  })) << "the player's click after Esc did nothing";
  EXPECT_FALSE(stopped.exitCode(0s)) << "the program ended with the replay";

  // Cut at line ends along the recording: each piece replays, with the pictures taken before
  // its cut, the same as the whole.
  const std::vector<std::string> lines = linesOf(recorded);
  for (size_t cut : {size_t{1}, lines.size() / 7, lines.size() / 3, lines.size() / 2,
                     lines.size() * 4 / 5, lines.size() - 1}) {
    std::string piece;
    for (size_t i = 0; i < cut; ++i)
      piece += lines[i] + "\n";
    const fs::path file = temp / ("cut" + std::to_string(cut) + ".zsim");
    writeFile(file, piece);
    SimRun part = zarnSim(temp / ("cut" + std::to_string(cut)), file);
    EXPECT_EQ(part.code, 0) << "cut at line " << cut << ": "
                            << readFile(temp / ("cut" + std::to_string(cut)) / "sim.txt");
    std::map<std::string, PngPicture> before;
    for (const ScriptEvent& event : whole.events)
      if (event.kind == ScriptEvent::Snapshot && event.line <= cut)
        before[event.name] = playedShots.at(event.name);
    EXPECT_TRUE(samePictures(part.screenshots, before)) << "cut at line " << cut;
  }
}

// F1's page stops the machine's clock: an F12 pressed under it is taken only once it closes,
// at a machine time hardly later than the last input before it, however long the page stayed;
// neither the keys pressed under it nor the Esc that closes it reach the game; and the run
// replays in zarn-sim to the same pictures.
TEST(DesktopRecording, TheHelpPageStopsTheClockAndTheRecordingReplaysTheSame) {
  Xvfb xvfb;
  if (xvfb.display().empty()) ZARN_MISSING_TOOL("Xvfb cannot start here");
  TempFolder temp;
  const fs::path recording = temp / "help.zsim";
  const size_t titleSamples = effectSamples(6);
  Window played(xvfb, temp / "played");
  copyGame(played.folder());
  writeFile(played.folder() / "zarn.inst", "2\r\n");
  played.start({{"ZARN_RECORD", recording.string()}, {"ZARN_AUDIO_LOG", "audio.log"}});
  if (HasFatalFailure()) return;
  ASSERT_TRUE(waitFor(60s, [&] { return played.blocksPlayed(titleSamples) >= 1; }))
      << "no title tune";
  auto title = played.settled(30s);
  ASSERT_TRUE(title) << "no steady title";
  auto titled = [&](const std::string& prefix) {
    return waitFor(60s, [&] { return played.title().starts_with(prefix); });
  };

  // A move the machine takes at once, then the page.
  toolAnswer(played.x("xdotool mousemove --window " + played.windowId() + " 20 20"));
  played.key("F1");
  ASSERT_TRUE(titled("Zarn - help")) << played.title();
  const auto shown = std::chrono::steady_clock::now();
  played.key("space");
  played.key("F12");
  // The program's thread stands still: the picture is not taken while the page is up.
  const fs::path first = played.folder() / "zarn0001.png";
  EXPECT_FALSE(waitFor(5s, [&] { return fs::exists(first); }))
      << "F12 was taken under the page: the machine went on";
  const auto pageUp = std::chrono::steady_clock::now() - shown;
  played.key("F1");
  ASSERT_TRUE(waitFor(30s, [&] { return readPng(first).ok(); })) << "F12 never taken";
  EXPECT_EQ(played.title(), "Zarn");
  // The page again, closed with Esc: the game is still at its title.
  played.key("F1");
  ASSERT_TRUE(titled("Zarn - help"));
  played.key("Escape");
  ASSERT_TRUE(waitFor(60s, [&] { return played.title() == "Zarn"; }))
      << "Esc left the page up: " << played.title();
  PngPicture again = played.screenshot();
  ASSERT_TRUE(again.ok());
  EXPECT_EQ(again.pixels, readPng(first).pixels)
      << "a key under the page, or the page's Esc, reached the game";
  // Esc for the game now, a key on the title and the end on the board: the closing message,
  // then a key ends the run.
  bool closing = false;
  for (int press = 0; press < 10 && !closing; ++press) {
    played.key("Escape");
    closing = waitFor(5s, [&] { return played.screenshot().width == 720; });
  }
  ASSERT_TRUE(closing) << "no closing message after Esc";
  played.key("space");
  auto playedCode = played.exitCode(60s);
  ASSERT_TRUE(playedCode);
  EXPECT_EQ(*playedCode, 0) << readFile(played.folder() / "stderr.txt");

  // The machine's time from the move to the F12 under the page is well short of the time the
  // page was up: its clock stood meanwhile.
  const Script recorded = parseScript(readFile(recording), "help.zsim");
  ASSERT_TRUE(recorded.ok()) << recorded.error;
  MachineTime moved{-1}, taken{-1};
  for (const ScriptEvent& event : recorded.events) {
    if (event.kind == ScriptEvent::Move && taken < MachineTime::zero()) moved = event.time;
    if (event.kind == ScriptEvent::Snapshot && event.name == "zarn0001") taken = event.time;
  }
  ASSERT_GE(moved, MachineTime::zero()) << "the move was not recorded";
  ASSERT_GE(taken, moved) << "F12 under the page was not recorded";
  EXPECT_LT(taken - moved, std::chrono::duration_cast<MachineTime>(pageUp) - 2s)
      << "the machine's clock ran under the page";

  SimRun sim = zarnSim(temp / "sim", recording);
  EXPECT_EQ(sim.code, 0) << readFile(temp / "sim" / "sim.txt");
  EXPECT_TRUE(samePictures(sim.screenshots, screenshotsIn(played.folder())))
      << sim.screenshots.size() << " pictures in zarn-sim's replay";
}

// A hand without a mouse: the keyboard pointer or a gamepad.
class MouselessHand {
 public:
  virtual ~MouselessHand() = default;
  // Made ready once the window shows the title.
  virtual void takeUp(Window& window) = 0;
  // The pointer pushed one way ("Right", "Left", "Down", "Up") for a while, or tapped.
  virtual void hold(const std::string& way, double seconds) = 0;
  virtual void tap(const std::string& way) = 0;
  virtual void left() = 0;
  virtual void right() = 0;
  // What the window needs at its start.
  virtual std::map<std::string, std::string> environment() { return {}; }

 protected:
  Window* window_ = nullptr;
};

// Ctrl+K, the arrows, Space and Enter.
class KeyboardHand : public MouselessHand {
 public:
  void takeUp(Window& window) override {
    window_ = &window;
    window.key("ctrl+k");
  }
  void hold(const std::string& way, double seconds) override {
    char pause[16];
    std::snprintf(pause, sizeof pause, "%.3f", seconds);
    const std::string id = window_->windowId();
    toolAnswer(window_->x("xdotool keydown --window " + id + " " + way + " sleep " + pause +
                          " keyup --window " + id + " " + way));
  }
  void tap(const std::string& way) override { window_->key(way); }
  void left() override { window_->key("space"); }
  void right() override { window_->key("Return"); }
};

// A pad of SDL's own in the window's process, plugged in once the title shows: the left stick
// for the long ways, the d-pad for a tap, A and B.
class GamepadHand : public MouselessHand {
 public:
  explicit GamepadHand(fs::path fifo) : fifo_(std::move(fifo)) { ::mkfifo(fifo_.c_str(), 0600); }
  std::map<std::string, std::string> environment() override {
    return {{"ZARN_VIRTUAL_GAMEPAD", fifo_.string()}};
  }
  void takeUp(Window& window) override {
    window_ = &window;
    // A pad's events reach the window that has the keyboard.
    toolAnswer(window.x("xdotool windowfocus --sync " + window.windowId()));
    lines_.open(fifo_);
    say("attach");
  }
  void hold(const std::string& way, double seconds) override {
    const bool across = way == "Right" || way == "Left";
    const bool back = way == "Left" || way == "Up";
    const std::string axis = across ? "leftx" : "lefty";
    say("axis " + axis + (back ? " -32767" : " 32767"));
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));  // a hand's push
    say("axis " + axis + " 0");
  }
  void tap(const std::string& way) override {
    std::string button = "dp" + way;
    for (char& c : button)
      c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // The pad's state is read at each turn of the window's events: a press and its release
    // written at once would be no press at all.
    say("button " + button + " 1");
    std::this_thread::sleep_for(20ms);
    say("button " + button + " 0");
  }
  void left() override { click("a"); }
  void right() override { click("b"); }
  void escape() { click("start"); }

 private:
  void click(const std::string& button) {
    say("button " + button + " 1");
    std::this_thread::sleep_for(100ms);  // a press as long as a finger's
    say("button " + button + " 0");
  }
  void say(const std::string& line) { lines_ << line << std::endl; }

  fs::path fifo_;
  std::ofstream lines_;
};

enum class Mouseless { Keyboard, Gamepad };

class MouselessGame : public ::testing::TestWithParam<Mouseless> {};

// Without a mouse, the pointer pushed to each point of the board in turn and the left button
// played on it: a game of two from the title to the result panel. Where the pointer is, the test
// reads from the recording of the run, which holds every move of the pointer the game took.
TEST_P(MouselessGame, AGameOfTwoIsPlayedFromTheTitleToTheResultPanel) {
  Xvfb xvfb;
  if (xvfb.display().empty()) ZARN_MISSING_TOOL("Xvfb cannot start here");
  TempFolder temp;
  const fs::path recording = temp / "hand.zsim";
  const size_t gameOverSamples = effectSamples(1), screenSamples = effectSamples(4),
               titleSamples = effectSamples(6);
  std::unique_ptr<MouselessHand> hand;
  GamepadHand* pad = nullptr;
  if (GetParam() == Mouseless::Keyboard) {
    hand = std::make_unique<KeyboardHand>();
  } else {
    auto gamepad = std::make_unique<GamepadHand>(temp / "pad");
    pad = gamepad.get();
    hand = std::move(gamepad);
  }
  Window played(xvfb, temp / "played");
  copyGame(played.folder());
  writeFile(played.folder() / "zarn.inst", "2\r\n");
  std::map<std::string, std::string> environment = hand->environment();
  environment["ZARN_RECORD"] = recording.string();
  environment["ZARN_AUDIO_LOG"] = "audio.log";
  played.start(environment);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(waitFor(60s, [&] { return played.blocksPlayed(titleSamples) >= 1; }));
  ASSERT_TRUE(played.settled(30s));
  hand->takeUp(played);
  // The left button clicks the title away, and the board comes. A pad just plugged in may not
  // be known to the window yet: pressed again if nothing came of it.
  size_t screens = played.blocksPlayed(screenSamples);
  for (int press = 0; press < 5; ++press) {
    hand->left();
    if (waitFor(10s, [&] { return played.blocksPlayed(screenSamples) > screens; })) break;
  }
  ASSERT_TRUE(waitFor(60s, [&] { return played.blocksPlayed(screenSamples) >= screens + 3; }))
      << "the left button did not click the title away";
  ASSERT_TRUE(played.settled(30s));

  struct Spot {
    int x = 160, y = 100;  // where the glide starts
    bool operator==(const Spot&) const = default;
  };
  auto pointer = [&] {
    Spot at;
    for (const std::string& line : linesOf(readFile(recording))) {
      int x = 0, y = 0;
      if (std::sscanf(line.c_str(), "move %d %d", &x, &y) == 2) at = {x, y};
    }
    return at;
  };
  // How long to push to cover most of a distance, from the glide's own speeds; the rest is
  // tapped, one pixel a tap.
  auto holdFor = [](int pixels) {
    double covered = 0;
    int ticks = 0;
    while (covered < pixels * 0.7)
      covered += PointerGlide::pixelsAfter(ticks++);
    return ticks * static_cast<double>(PointerGlide::Tick.count()) / 1000;
  };
  auto goTo = [&](int x, int y) {
    for (int turn = 0; turn < 40; ++turn) {
      const Spot at = pointer();
      const int dx = x - at.x, dy = y - at.y;
      if (std::abs(dx) <= 3 && std::abs(dy) <= 3) return true;
      const bool across = std::abs(dx) >= std::abs(dy);
      const int distance = across ? std::abs(dx) : std::abs(dy);
      const std::string way = across ? (dx > 0 ? "Right" : "Left") : (dy > 0 ? "Down" : "Up");
      if (distance > 8)
        hand->hold(way, holdFor(distance));
      else
        hand->tap(way);
      // Until it has moved, and then stopped: the last steps may reach the game late.
      waitFor(2s, [&] { return !(pointer() == at); });
      Spot before = pointer();
      waitFor(2s, [&] {
        std::this_thread::sleep_for(100ms);
        const Spot now = pointer();
        return std::exchange(before, now) == now;
      });
    }
    return false;
  };
  auto soundBlocks = [&] { return linesOf(readFile(played.folder() / "audio.log")).size(); };
  for (size_t i = 0; i < std::size(Points); ++i) {
    ASSERT_TRUE(goTo(Points[i][0], Points[i][1]))
        << "the pointer was not brought to point " << i + 1 << ", it is at " << pointer().x << ", "
        << pointer().y;
    const size_t before = soundBlocks();
    hand->left();
    ASSERT_TRUE(waitFor(30s, [&] { return soundBlocks() > before; }))
        << "the left button did not play point " << i + 1;
  }
  ASSERT_TRUE(waitFor(60s, [&] { return played.blocksPlayed(gameOverSamples) >= 1; }))
      << "the game did not end with the board full";
  ASSERT_TRUE(played.settled(60s)) << "no steady result panel";
  // The right button too; and a pad's Start is Esc.
  EXPECT_EQ(readFile(recording).find("buttons right"), std::string::npos);
  hand->right();
  EXPECT_TRUE(waitFor(30s, [&] {
    return readFile(recording).find("buttons right") != std::string::npos;
  })) << "no right button";
  if (pad != nullptr) {
    pad->escape();
    EXPECT_TRUE(waitFor(30s, [&] {
      return readFile(recording).find("key esc\n") != std::string::npos;
    })) << "Start was not Esc";
  }
}

INSTANTIATE_TEST_SUITE_P(DesktopHands, MouselessGame,
                         ::testing::Values(Mouseless::Keyboard, Mouseless::Gamepad),
                         [](const auto& hand) {
                           return hand.param == Mouseless::Keyboard ? "KeyboardPointer"
                                                                    : "VirtualGamepad";
                         });

TEST(DesktopRecording, ABadRecordingGetsTheParsersMessageAndExitCodeTwo) {
  TempFolder temp;
  copyGame(temp / "game");
  struct Case {
    std::string name, text, message;
  };
  const Case cases[] = {
      {"cut.zsim", std::string(RecordingFirstLine) + "\nat 10\nmove 12 3", "cut.zsim:3: "},
      {"word.zsim", "key a\nhop 1\n", "word.zsim:2: unknown word 'hop'"},
      {"back.zsim", "at 20\nkey a\nat 10\n", "back.zsim:3: at '10' goes back in time"},
      {"long.zsim", "key a\n" + std::string(1 << 20, 'x') + "\n",
       "long.zsim:2: the line is longer"},
      {"binary.zsim",
       std::string("\x7F"
                   "ELF\x02\x01\x01\0\0",
                   9),
       "binary.zsim:1: a control byte"},
      // Only a regular file is read: a device or a FIFO is named, never read for ever or
      // waited on.
      {"/dev/zero", "", "cannot read the recording /dev/zero: it is a device, not a file"},
      {"fifo", "", "fifo: it is a FIFO (a named pipe), not a file"},
  };
  ASSERT_EQ(mkfifo((temp / "fifo").c_str(), 0600), 0);
  for (const Case& c : cases) {
    const fs::path file = c.name.starts_with('/') ? fs::path(c.name) : temp / c.name;
    if (c.name.ends_with(".zsim")) writeFile(file, c.text);
    std::string command =
        "cd '" + (temp / "game").string() +
        "' && env -u DISPLAY -u WAYLAND_DISPLAY -u XDG_CONFIG_HOME HOME=. ZARN_REPLAY='" +
        file.string() + "' timeout -k 5 60 '" + ZARN_DESKTOP_PROGRAM + "' 2>'" +
        (temp / "err.txt").string() + "'";
    int status = std::system(command.c_str());
    EXPECT_EQ(WEXITSTATUS(status), 2) << c.name;
    std::string err = readFile(temp / "err.txt");
    EXPECT_NE(err.find(c.message), std::string::npos) << c.name << ": " << err;
  }
  // A recording that cannot be written is said at once, before the game starts. The folder
  // is one of the test's own that is surely not there (a system's /nonexistent may be made by
  // a program run with that as its home).
  const std::string unwritable = (temp / "not-there" / "r.zsim").string();
  std::string command = "cd '" + (temp / "game").string() +
                        "' && env -u DISPLAY -u WAYLAND_DISPLAY -u XDG_CONFIG_HOME HOME=. "
                        "ZARN_RECORD='" +
                        unwritable + "' '" + ZARN_DESKTOP_PROGRAM + "' 2>'" +
                        (temp / "err.txt").string() + "'";
  EXPECT_EQ(WEXITSTATUS(std::system(command.c_str())), 2);
  EXPECT_NE(readFile(temp / "err.txt").find("cannot write the recording " + unwritable),
            std::string::npos)
      << readFile(temp / "err.txt");
}
#endif
