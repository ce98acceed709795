/*
 * Drives real zarn windows on a test's X server and judges the game from outside, mostly by the
 * sounds in audio.log. A NetWindow fills its folder when made; start then launches the program
 * with its logs there and finds the window id that the keys, clicks and pictures need. The free
 * functions take a host and a guest together through the title, the moves and the end, waiting for
 * both logs. The last ones turn recordings into comparable inputs, or into a script for zarn-sim
 * whose pictures can be set beside the window's.
 */
#ifdef ZARN_DESKTOP_PROGRAM
#include "support/net_window.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "host/common/script.h"
#include "host/common/time_text.h"
#include "support/game_copy.h"
#include "support/program_window.h"
#include "support/temp_folder.h"
#include "support/text_lines.h"
#include "support/window_pictures.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

NetWindow::NetWindow(const Xvfb& x, fs::path folder, const std::string& setting)
    : x_(x), folder_(std::move(folder)) {
  // folder_ and not folder, which has just been moved from.
  copyGame(folder_, setting);
}

NetWindow::~NetWindow() {
  program_.stop();
}

// The asserts return from this function only, so a caller must look at HasFatalFailure before it
// uses the window.
void NetWindow::start(const std::vector<std::string>& arguments, int x, int y,
                      const std::map<std::string, std::string>& environment) {
  std::map<std::string, std::string> settings{{"ZARN_RECORD", "local.zsim"},
                                              {"ZARN_AUDIO_LOG", "audio.log"},
                                              {"ZARN_NET_LOG", "net.log"},
                                              {"ZARN_FINAL_SCREEN", "final.txt"}};
  // The test's own values come last and so replace the log names above; a test that renames a log
  // here takes it away from the methods that read it by its usual name.
  for (const auto& [name, value] : environment)
    settings[name] = value;
  ASSERT_TRUE(program_.start(x_.display(), folder_, settings, arguments));
  id_ = shownWindow(x_.display(), program_.pid(), folder_ / "frames.log", 90s);
  // this->x below is the method, which the parameter x hides.
  ASSERT_FALSE(id_.empty()) << "no window showed a picture. " << described();
  toolAnswer(
      this->x("xdotool windowmove " + id_ + " " + std::to_string(x) + " " + std::to_string(y)));
  // Pictures from an earlier start in the same folder are counted, so that screenshot waits for
  // the next free number and not for an old file. window-shot.png does not begin with zarn and is
  // not counted.
  screenshots_ = 0;
  for (const auto& entry : fs::directory_iterator(folder_))
    if (entry.path().extension() == ".png" && entry.path().stem().string().starts_with("zarn"))
      ++screenshots_;
}

// None of the logs is asked for here, and there is no window id to use afterwards. No value also
// comes back when the program cannot be started.
std::optional<int> NetWindow::run(const std::vector<std::string>& arguments,
                                  std::chrono::seconds within) {
  if (!program_.start(x_.display(), folder_, {}, arguments)) return std::nullopt;
  return program_.exitCode(within);
}

// SIGKILL leaves the program no chance to finish its files; the wait after it collects the ended
// process.
void NetWindow::kill() {
  program_.signal(SIGKILL);
  program_.exitCode(60s);
}

std::string NetWindow::x(const std::string& command) const {
  return onDisplay(x_.display(), command);
}

std::string NetWindow::joinAddress(std::chrono::seconds within) const {
  std::string address;
  waitFor(within, [&] {
    for (const std::string& line : linesOf(readFile(folder_ / "stdout.txt"))) {
      const size_t at = line.find("zarn --join ");
      if (at == std::string::npos) continue;
      address = line.substr(at + 12);
      address = "127.0.0.1" + address.substr(address.rfind(':'));
      return true;
    }
    return false;
  });
  return address;
}

std::string NetWindow::title() const {
  return toolAnswer(x("xdotool getwindowname " + id_));
}

void NetWindow::key(const std::string& name) const {
  toolAnswer(x("xdotool key --window " + id_ + " " + name));
}

void NetWindow::clickAt(int px, int py) const {
  clickPicturePixel(x_.display(), id_, px, py);
}

// A sound is known only by its length in samples, so two effects of equal length would count as
// one another. The blanks around the number keep 100 from matching 1000. The count runs from the
// start of the log, so tests compare it with an earlier count.
size_t NetWindow::effectsPlayed(int number) const {
  const std::string wanted = " samples=" + std::to_string(effectSamples(number)) + " ";
  size_t count = 0;
  for (const std::string& line : linesOf(readFile(folder_ / "audio.log")))
    count += line.find(wanted) != std::string::npos ? 1 : 0;
  return count;
}

// A move sounds as effect 2 or effect 5, so the two are added.
size_t NetWindow::movesPlayed() const {
  return effectsPlayed(2) + effectsPlayed(5);
}

std::optional<PngPicture> NetWindow::shot() const {
  return windowShot(x_.display(), id_, folder_ / "window-shot.png");
}

std::optional<PngPicture> NetWindow::settled(std::chrono::seconds within) const {
  return settledShot(within, [this] { return shot(); });
}

PngPicture NetWindow::screenshot() const {
  char name[32];
  // With two pictures saved so far the name is zarn0003.png. It is settled before F12 is pressed.
  std::snprintf(name, sizeof name, "zarn%04d.png", screenshots_ + 1);
  // The counter must advance although the method is const for tests that hold a const reference;
  // the window itself must therefore not be declared const.
  const_cast<NetWindow*>(this)->screenshots_++;
  key("F12");
  return savedPicture(folder_ / name, 20s);
}

std::string NetWindow::localRecording() const {
  return readFile(folder_ / "local.zsim");
}

std::string NetWindow::savedGame(const std::string& room) const {
  const fs::path games = folder_ / ".local" / "state" / "zarn" / "games";
  std::error_code error;
  // The dash keeps room "ab" from matching a file of room "abc".
  for (const auto& entry : fs::directory_iterator(games, error))
    if (entry.path().filename().string().starts_with(room + "-")) return readFile(entry.path());
  return {};
}

std::vector<std::string> NetWindow::netLog() const {
  return linesOf(readFile(folder_ / "net.log"));
}

std::string NetWindow::described() const {
  // The pictures F12 saved, the last one's size: a machine that runs on saves them still.
  size_t pictures = 0;
  std::string last;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(folder_, error)) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with("zarn") && entry.path().extension() == ".png") {
      ++pictures;
      // The numbers are padded with zeros, so the greatest name is the latest picture up to 9999.
      last = std::max(last, name);
    }
  }
  std::string lastSize;
  if (!last.empty())
    lastSize = ", the last " + last + " " + std::to_string(readPng(folder_ / last).width) + " wide";
  return "The window in " + folder_.string() + " saved " + std::to_string(pictures) + " pictures" +
         lastSize + "; it said:\n" + readFile(folder_ / "stderr.txt") +
         programState(x_.display(), program_.pid(), folder_ / "frames.log") +
         "its net log ends:\n" + lastLinesOf(readFile(folder_ / "net.log"), 12);
}

void startHost(NetWindow& host, std::string& address) {
  host.start({"--host", "0"}, 0, 0);
  // A failed assert inside start has only ended start; without this the test would wait a minute
  // for an address that cannot come.
  if (::testing::Test::HasFatalFailure()) return;
  address = host.joinAddress(60s);
  ASSERT_FALSE(address.empty()) << readFile(host.folder() / "stdout.txt")
                                << readFile(host.folder() / "stderr.txt");
}

void bothToTheBoard(const NetWindow& host, const NetWindow& guest) {
  ASSERT_TRUE(waitFor(90s,
                      [&] {
                        return host.effectsPlayed(NetWindow::TitleTune) >= 1 &&
                               guest.effectsPlayed(NetWindow::TitleTune) >= 1;
                      }))
      << "no title tune on both\n"
      << host.described() << guest.described();
  // Counted after both title tunes and before the key, since the key sets off the screen changes.
  // Both windows are measured against the host's count: from 1, each must reach 4.
  const size_t screens = host.effectsPlayed(NetWindow::ScreenChange);
  guest.key("space");
  ASSERT_TRUE(waitFor(90s,
                      [&] {
                        return host.effectsPlayed(NetWindow::ScreenChange) >= screens + 3 &&
                               guest.effectsPlayed(NetWindow::ScreenChange) >= screens + 3;
                      }))
      << "the board never came on both\n"
      << host.described() << guest.described();
}

// Counts from the start of each log, so it tells the end of the first game only.
void bothSeeTheGameEnd(const NetWindow& host, const NetWindow& guest) {
  ASSERT_TRUE(waitFor(60s,
                      [&] {
                        return host.effectsPlayed(NetWindow::GameOver) >= 1 &&
                               guest.effectsPlayed(NetWindow::GameOver) >= 1;
                      }))
      << "the game did not end on both\n"
      << host.described() << guest.described();
}

// Both windows are held to the player's count from before the click, so they must be level when
// this is called: at 4 moves, each has to pass 4. A click with no sound within 20 seconds is tried
// again, three times at most. On false, why holds the reason.
bool playPoint(const NetWindow& player, const NetWindow& other, size_t index, std::string& why) {
  const size_t before = player.movesPlayed();
  bool played = false;
  for (int attempt = 0; attempt < 3 && !played; ++attempt) {
    if (!player.settled(60s)) {
      why = "the window did not settle before move " + std::to_string(index + 1);
      return false;
    }
    player.clickPoint(index);
    played = waitFor(20s, [&] { return player.movesPlayed() > before; });
  }
  if (!played) {
    why = "move " + std::to_string(index + 1) + " was not played";
    return false;
  }
  if (!waitFor(60s, [&] { return other.movesPlayed() > before; })) {
    why = "move " + std::to_string(index + 1) + " was not played in the other window";
    return false;
  }
  return true;
}

// Snapshots are left out because they are F12 moments and not input to the game. A recording that
// cannot be parsed puts its error first in the list, so the comparison shows it.
std::vector<std::string> inputsOf(const std::string& recording) {
  const Script script = parseScript(recording, "a recording");
  std::vector<std::string> inputs;
  if (!script.ok()) inputs.push_back("(" + script.error + ")");
  for (const ScriptEvent& event : script.events) {
    switch (event.kind) {
      case ScriptEvent::Move:
        inputs.push_back("move " + std::to_string(event.x) + " " + std::to_string(event.y));
        break;
      case ScriptEvent::Buttons:
        inputs.push_back("buttons " + std::to_string(event.buttons));
        break;
      case ScriptEvent::Key:
        inputs.push_back("key " + std::to_string(event.key.scan) + " " +
                         std::to_string(event.key.ascii));
        break;
      case ScriptEvent::Snapshot:
        break;
    }
  }
  return inputs;
}

// Merges by time, and needs the window's pictures in time order. Pictures wait for the first "at"
// line later than they are: with pictures at 5 and 9 and game lines at 5, 7 and 10, the first goes
// in before 7 and the second before 10.
std::string withScreenshots(const std::string& game, const std::string& windowRecording) {
  const Script window = parseScript(windowRecording, "the window's recording");
  std::vector<std::pair<MachineTime, std::string>> pictures;
  for (const ScriptEvent& event : window.events)
    if (event.kind == ScriptEvent::Snapshot) pictures.emplace_back(event.time, event.name);
  std::string out;
  size_t next = 0;
  auto putIn = [&](MachineTime before) {
    // Strictly before: a picture at the same time as an input must follow that input.
    while (next < pictures.size() && pictures[next].first < before) {
      out +=
          "at " + timeText(pictures[next].first) + "\nscreenshot " + pictures[next].second + "\n";
      ++next;
    }
  };
  for (const std::string& line : linesOf(game)) {
    if (line.starts_with("at ")) {
      if (std::optional<MachineTime> time = timeFromText(line.substr(3))) putIn(*time);
    }
    // The game's own "at" line comes after the pictures put in, so its inputs keep their time.
    out += line + "\n";
  }
  // Whatever is later than the last "at" line goes to the end.
  putIn(MachineTime::max());
  return out;
}

SimPictures replayInZarnSim(const fs::path& folder, const std::string& game,
                            const std::string& windowRecording) {
  copyGame(folder, "0\r\n");
  writeFile(folder / "game.zsim", withScreenshots(game, windowRecording));
  SimPictures run;
  const std::string command =
      "cd '" + folder.string() + "' && '" + ZARN_SIM + "' --out out game.zsim >sim.txt 2>&1";
  // The shell's status: a failed cd also gives a code other than 0, and -1 means the shell did not
  // exit normally. What went wrong is in sim.txt, as both outputs go there.
  int status = std::system(command.c_str());
  run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.output = readFile(folder / "sim.txt");
  run.finalScreen = readFile(folder / "out" / "final.txt");
  run.screenshots = screenshotsIn(folder / "out");
  return run;
}

#endif
