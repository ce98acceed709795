#pragma once
// A whole run of the program on the headless PC, in a folder of its own that holds the game's
// data files, with a hand that acts when the screen is ready for it: a list of steps, each a
// condition on what the PC shows and an action of keys, pointer and buttons.
#include <algorithm>
#include <array>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "game/game_state.h"
#include "host/headless/headless_pc.h"
#include "shell/program.h"
#include "support/temp_folder.h"

using namespace std::chrono_literals;

namespace session {

// A fresh folder with links to the generated data files; the process works in it while the
// folder lives.
class DataFolder {
 public:
  explicit DataFolder(const std::vector<std::string>& leaveOut = {}) {
    namespace fs = std::filesystem;
    for (const auto& entry : fs::directory_iterator(ZARN_DATA_DIR)) {
      std::string name = entry.path().filename().string();
      if (name.rfind("zarn.", 0) != 0 || name == "zarn.inst") continue;
      if (std::find(leaveOut.begin(), leaveOut.end(), name) != leaveOut.end()) continue;
      fs::create_symlink(entry.path(), folder_ / name);
    }
    previous_ = fs::current_path();
    fs::current_path(folder_.path());
  }
  ~DataFolder() { std::filesystem::current_path(previous_); }
  DataFolder(const DataFolder&) = delete;
  DataFolder& operator=(const DataFolder&) = delete;

  void write(const std::string& name, const std::string& content) {
    writeFile(folder_ / name, content);
  }
  std::optional<std::string> read(const std::string& name) const {
    if (!std::filesystem::exists(folder_ / name)) return std::nullopt;
    return readFile(folder_ / name);
  }

 private:
  TempFolder folder_;
  std::filesystem::path previous_;
};

// The effects the card played, by their file's number: each audio block is matched with the
// samples of the first block of "zarn.vo1" to "zarn.vo6" in the folder the program ran in.
inline std::vector<int> effectsPlayed(HeadlessPc& pc) {
  std::array<std::string, 7> samples;
  for (int n = 1; n <= 6; ++n) {
    std::ifstream in(ZARN_DATA_DIR "/zarn.vo" + std::to_string(n), std::ios::binary);
    std::string file(std::istreambuf_iterator<char>(in), {});
    if (file.size() > 32) samples[n] = file.substr(32);
  }
  std::vector<int> played;
  for (const AudioBlock& block : pc.host().audio) {
    if (block.samples.empty()) continue;
    std::string data(block.samples.begin(), block.samples.end());
    int found = 0;
    for (int n = 1; n <= 6; ++n)
      if (samples[n].compare(0, data.size(), data) == 0) found = n;
    played.push_back(found);
  }
  return played;
}

// How many effects have started so far (an empty block is the card falling silent).
inline size_t effectsStarted(HeadlessPc& pc) {
  size_t count = 0;
  for (const AudioBlock& block : pc.host().audio)
    count += block.samples.empty() ? 0 : 1;
  return count;
}

// What the user saw before the program started.
struct TextScreen {
  std::array<uint8_t, 4000> cells{};
  uint16_t cursorCell = 0;
  std::vector<uint8_t> font;  // plane 2, the first of the eight font blocks

  static TextScreen of(Machine& m) {
    TextScreen t;
    m.vga.copyTextCells(t.cells.data());
    t.cursorCell = m.vga.cursorCell();
    t.font.assign(m.vga.plane(2), m.vga.plane(2) + 0x2000);
    return t;
  }
  bool operator==(const TextScreen&) const = default;
};

// Conditions.
inline bool graphicsShown(Machine& m) {
  return !m.vga.textMode();
}
inline bool textShown(Machine& m) {
  return m.vga.textMode();
}
inline bool pointerShown(Machine& m) {
  return m.mouse.pointerVisible();
}
inline bool pointerHidden(Machine& m) {
  return !m.vga.textMode() && !m.mouse.pointerVisible();
}
inline bool boardReady(Machine& m) {
  return pointerShown(m) && game.sideToMove == FirstSide && game.firstScore == 255;
}
inline bool firstSideToMove(Machine& m) {
  return pointerShown(m) && game.sideToMove == FirstSide;
}
// The result panel is in and the pointer back: the scores of a full board add up to 24
// (FirstSide counts one point less). Keys typed while the panel comes in are dropped.
inline bool gameOver(Machine& m) {
  return game.sideToMove == 0 && game.firstScore + game.secondScore == 24 && pointerShown(m);
}

// A point FirstSide may take now: an empty one that did not take the last move.
inline uint8_t openPoint() {
  for (uint8_t p = 1; p <= PointCount; ++p)
    if (game.board[p].owner == 0 && p != game.lastPoint) return p;
  return 0;
}

// A font of the user's own in place of the BIOS one, so that a font not put back shows.
inline void loadUserFont(Machine& m) {
  std::vector<uint8_t> glyphs(256 * 16);
  for (size_t i = 0; i < glyphs.size(); ++i)
    glyphs[i] = static_cast<uint8_t>(i * 37 + 11);
  m.vga.loadFont(glyphs.data(), 256, 0, 16, 0);
}

// The text row as characters, trailing blanks and zero bytes cut.
inline std::string textRow(Machine& m, int row) {
  std::array<uint8_t, 4000> cells{};
  m.vga.copyTextCells(cells.data());
  std::string text;
  for (int column = 0; column < 80; ++column)
    text += static_cast<char>(cells[static_cast<size_t>((row - 1) * 80 + column) * 2]);
  while (!text.empty() && (text.back() == ' ' || text.back() == 0))
    text.pop_back();
  return text;
}

using Condition = std::function<bool(Machine&)>;
using Act = std::function<void(Machine&)>;

class Hand {
 public:
  explicit Hand(HeadlessPc& pc) : pc_(pc) { schedule(0ms); }

  // When condition holds and the screen has not changed for settleMs, act.
  Hand& when(Condition condition, Act act, int settleMs = 40) {
    steps_.push_back({std::move(condition),
                      [act](Machine& m) {
                        act(m);
                        return true;
                      },
                      settleMs});
    return *this;
  }
  // FirstSide's moves, one open point at a time, until the game is over.
  Hand& playToTheEnd() {
    steps_.push_back({[](Machine& m) { return gameOver(m) || firstSideToMove(m); },
                      [this](Machine& m) {
                        if (gameOver(m)) return true;
                        const BoardPoint& point = game.board[openPoint()];
                        click(point.x, point.y)(m);
                        ++movesPlayed;
                        return false;
                      },
                      40});
    return *this;
  }
  int movesPlayed = 0;
  bool done() const { return steps_.empty(); }
  size_t stepsLeft() const { return steps_.size(); }

  // Actions.
  Act key(uint8_t ascii, uint8_t scan) {
    return [ascii, scan](Machine& m) { m.keyStroke(ascii, scan); };
  }
  Act click(int x, int y, uint16_t buttons = 1, int holdMs = 20) {
    return [this, x, y, buttons, holdMs](Machine& m) {
      m.pointerMoved(x, y);
      m.buttonsChanged(buttons);
      pc_.at(m.now() + holdMs * 1ms, [](Machine& mm) { mm.buttonsChanged(0); });
    };
  }

 private:
  struct Step {
    Condition condition;
    std::function<bool(Machine&)> act;  // true when the step is done
    int settleMs;
  };

  void schedule(MachineTime time) {
    pc_.at(time, [this](Machine& m) { look(m); });
  }
  void look(Machine& m) {
    if (m.vga.version() != lastVersion_) {
      lastVersion_ = m.vga.version();
      changedAt_ = m.now();
    }
    if (steps_.empty()) return;
    Step& step = steps_.front();
    if (m.now() - changedAt_ >= step.settleMs * 1ms && step.condition(m)) {
      if (step.act(m)) steps_.pop_front();
      changedAt_ = m.now();
    }
    schedule(m.now() + 2ms);
  }

  HeadlessPc& pc_;
  std::deque<Step> steps_;
  uint64_t lastVersion_ = ~0ull;
  MachineTime changedAt_{};
};

// Keys: ASCII code and scan code.
constexpr uint8_t EscAscii = 27, EscScan = 0x01;
constexpr uint8_t SpaceAscii = ' ', SpaceScan = 0x39;
constexpr uint8_t EnterAscii = 13, EnterScan = 0x1C;

// Places on the screens, in pixels.
constexpr int Row220X = 150, Row220Y = 93;  // the setup screen's row for port 220h
constexpr int SaveX = 190, SaveY = 130;
constexpr int ComputerButtonX = 30, ComputerButtonY = 190;
constexpr int QuitX = 45, QuitY = 190;

}  // namespace session
