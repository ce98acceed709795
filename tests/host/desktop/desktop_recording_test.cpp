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
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "host/common/script.h"
#include "support/png_file.h"
#include "support/program_window.h"
#include "support/required_tool.h"
#include "support/temp_folder.h"
#include "support/virtual_x_server.h"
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

// Waits for a state with a generous deadline; the machine may be loaded.
bool waitFor(std::chrono::seconds within, const std::function<bool()>& reached) {
  auto end = std::chrono::steady_clock::now() + within;
  while (std::chrono::steady_clock::now() < end) {
    if (reached()) return true;
    std::this_thread::sleep_for(50ms);
  }
  return reached();
}

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    lines.push_back(line);
  return lines;
}

// The number of samples of a sound file of the game (a VOC with one sound block).
size_t effectSamples(int number) {
  std::string voc = readFile(fs::path(ZARN_DATA_DIR) / ("zarn.vo" + std::to_string(number)));
  if (voc.size() < 32) return 0;
  auto byte = [&](size_t i) { return static_cast<size_t>(static_cast<uint8_t>(voc[i])); };
  return (byte(27) | byte(28) << 8 | byte(29) << 16) - 2;
}

// A copy of the game's folder as a player has it before the first run: no sound setting yet, so
// the setup screen comes first.
void copyGame(const fs::path& folder) {
  fs::create_directories(folder);
  for (const auto& entry : fs::directory_iterator(ZARN_DATA_DIR))
    if (entry.is_regular_file() && entry.path().filename() != "zarn.inst")
      fs::copy(entry.path(), folder / entry.path().filename());
}

// The F12 pictures in a folder, by name.
std::map<std::string, PngPicture> screenshotsIn(const fs::path& folder) {
  std::map<std::string, PngPicture> shots;
  for (const auto& entry : fs::directory_iterator(folder))
    if (entry.path().extension() == ".png" && entry.path().stem().string().starts_with("zarn"))
      shots[entry.path().stem().string()] = readPng(entry.path());
  return shots;
}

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
  // Picture pixel (px, py) in the 640 x 480 window: two window pixels across, 2.4 down.
  void clickAt(int px, int py) {
    toolAnswer(x("xdotool mousemove --window " + id_ + " " + std::to_string(px * 2 + 1) + " " +
                 std::to_string(py * 12 / 5 + 1) + " click --window " + id_ + " 1"));
  }
  void key(const std::string& name) { toolAnswer(x("xdotool key --window " + id_ + " " + name)); }
  std::string title() const { return toolAnswer(x("xdotool getwindowname " + id_)); }

  std::optional<PngPicture> shot() {
    fs::path path = folder_ / "window-shot.png";
    toolAnswer(x("import -window " + id_ + " png:" + path.string() + " 2>/dev/null"));
    PngPicture picture = readPng(path);
    fs::remove(path);
    if (!picture.ok()) return std::nullopt;
    return picture;
  }
  // The window once it has stopped changing (a dissolve or a fade is over).
  std::optional<PngPicture> settled(std::chrono::seconds within) {
    std::optional<PngPicture> previous, settledShot;
    waitFor(within, [&] {
      std::this_thread::sleep_for(300ms);
      auto current = shot();
      bool same = current && previous && current->pixels == previous->pixels;
      previous = current;
      if (same) settledShot = current;
      return same;
    });
    return settledShot;
  }

  // F12, and the picture it saved once it is there.
  PngPicture screenshot() {
    size_t before = screenshotsIn(folder_).size();
    char name[32];
    std::snprintf(name, sizeof name, "zarn%04zu.png", before + 1);
    key("F12");
    PngPicture saved;
    waitFor(20s, [&] {
      saved = readPng(folder_ / name);
      return saved.ok();
    });
    return saved;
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
