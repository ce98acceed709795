#pragma once
// Random games on a headless PC, as a careless pair of hands would play them on the board
// screen: clicks on points and beside them, right clicks, the opponent buttons and the quit
// area, both opponents, the computer's moves and the game-over screen; and after every pass the
// game state is checked against what the rules allow. Shared by the soak test and its benchmark
// (header only, since the benchmark links no test code).
//
// The passes follow the board screen's loop: on a person's turn MouseState is set as a read of
// the mouse (the halved x) would leave it, and a press of the left button alone goes to the
// click handler; on the computer's turn the computer moves. The stone animation's delays cost
// only machine time.
#include <array>
#include <cstdint>
#include <random>
#include <set>
#include <sstream>
#include <string>

#include "game/board.h"
#include "game/board_input.h"
#include "game/computer.h"
#include "game/game_state.h"
#include "game/move.h"
#include "game/new_game.h"
#include "graphics/display.h"
#include "host/headless/headless_pc.h"
#include "platform/dos.h"
#include "platform/memory.h"
#include "platform/mouse.h"
#include "shell/shell_state.h"
#include "star_geometry.h"

namespace soak {

struct Counts {
  uint64_t finished = 0;   // games played until no point was empty
  uint64_t abandoned = 0;  // games a right click replaced by a new one
  uint64_t moves = 0;
  uint64_t computerMoves = 0;
  uint64_t refusedClicks = 0;  // clicks on a point that changed nothing
  uint64_t modeSwitches = 0;
  uint64_t quitClicks = 0;
};

class RandomGames {
 public:
  RandomGames(HeadlessPc& pc, uint32_t seed) : pc_(pc), hand_(seed) {
    // Thousands of games are days of machine time: no limit may end the run.
    pc_.host().timeLimit = MachineTime::max();
    pc_.host().busyLimit = MachineTime::zero();
    pc_.host().idleLimit = MachineTime::zero();
  }

  // Plays until games more games have come to their end, or until the first broken rule (then
  // failure says what broke, where). Run it inside HeadlessPc::run.
  void play(uint64_t games) {
    if (!started_) start();
    const uint64_t goal = counts.finished + games;
    while (failure.empty() && counts.finished < goal)
      pass();
  }

  Counts counts;
  std::string failure;

 private:
  enum class Action { Point, EmptyPoint, Anywhere, ModeButton, Quit, RightClick, Computer };

  struct State {
    std::array<uint16_t, PointCount + 1> owners{};
    uint8_t sideToMove = 0;
    uint8_t lastPoint = 0;
    int16_t firstScore = 0;
    int16_t secondScore = 0;
    bool vsComputer = false;
    bool operator==(const State&) const = default;
  };

  static State now() {
    State s;
    for (uint8_t p = 1; p <= PointCount; ++p)
      s.owners[p] = game.board[p].owner;
    s.sideToMove = game.sideToMove;
    s.lastPoint = game.lastPoint;
    s.firstScore = game.firstScore;
    s.secondScore = game.secondScore;
    s.vsComputer = game.vsComputer;
    return s;
  }

  void start() {
    started_ = true;
    resetProgramState();
    graphics.backBuffer = allocateBlock(ScreenBytes);
    shell.boardPictureDigit = '1';
    setGraphicsMode();
    mouseCall(MouseReset);
    newGame();
    mouseCall(MouseShowCursor);
    movesThisGame_ = 0;
    checkNewGame(false);
  }

  uint32_t draw(uint32_t n) { return static_cast<uint32_t>(hand_() % n); }
  uint16_t between(uint16_t low, uint16_t high) {
    return static_cast<uint16_t>(low + draw(uint32_t{high} - low + 1u));
  }

  // A press of the left button alone at screen pixel (x, y).
  void leftClick(uint16_t x, uint16_t y) {
    clickX_ = x;
    clickY_ = y;
    MouseState.x = x;
    MouseState.y = y;
    MouseState.buttons = 1;
    handleBoardClick();
  }

  void clickNear(uint8_t point) {
    leftClick(static_cast<uint16_t>(PointPositions[point].x - 7 + draw(16)),
              static_cast<uint16_t>(PointPositions[point].y - 7 + draw(16)));
  }

  void clickModeButton() {
    if (draw(2) == 0)
      leftClick(between(twoPlayerButton.left, twoPlayerButton.right),
                between(twoPlayerButton.top, twoPlayerButton.bottom));
    else
      leftClick(between(computerButton.left, computerButton.right),
                between(computerButton.top, computerButton.bottom));
  }

  // A left click of one kind: near a point, anywhere, on a mode button, on the quit area.
  void clickFor(Action action) {
    switch (action) {
      case Action::Point:
        clickNear(static_cast<uint8_t>(1 + draw(PointCount)));
        break;
      case Action::Anywhere:
        leftClick(between(0, 319), between(0, 199));
        break;
      case Action::ModeButton:
        clickModeButton();
        break;
      default:
        leftClick(between(quitBox.left, quitBox.right), between(quitBox.top, 199));
        break;
    }
  }

  Action personsAction() {
    const uint32_t roll = draw(1000);
    if (roll < 700) return Action::Point;
    if (roll < 770) return Action::EmptyPoint;
    if (roll < 850) return Action::Anywhere;
    if (roll < 975) return Action::ModeButton;
    if (roll < 997) return Action::Quit;
    return Action::RightClick;
  }

  void pass() {
    const State before = now();
    ++passesThisGame_;
    action_ =
        (game.sideToMove == FirstSide || !game.vsComputer) ? personsAction() : Action::Computer;
    switch (action_) {
      case Action::EmptyPoint: {
        uint8_t p = static_cast<uint8_t>(1 + draw(PointCount));
        while (game.board[p].owner != 0)
          p = static_cast<uint8_t>(p % PointCount + 1);
        clickNear(p);
        break;
      }
      case Action::RightClick:
        MouseState.buttons = 2;
        // Only a game in which a move has been made starts again.
        if (game.firstScore + game.secondScore < 510) {
          newGame();
          ++counts.abandoned;
          checkNewGame(before.vsComputer);
          return;
        }
        break;
      case Action::Computer:
        computerMove();
        break;
      default:
        clickFor(action_);
        break;
    }
    checkPass(before);
    if (failure.empty() && game.sideToMove == 0) gameOver();
    if (failure.empty() && passesThisGame_ > 20000) fail("a game that does not end", before);
  }

  // The game-over step of the loop: lamps dark, the result, one click or key, a new game.
  void gameOver() {
    const State final = now();
    graphics.workPalette[turnLampSecond].red = 0;
    graphics.workPalette[turnLampFirst].red = 0;
    setPaletteRange(graphics.workPalette, turnLampSecond, turnLampFirst);
    showResult();
    if (now() != final) return fail("the result screen changed the game", final);
    action_ = static_cast<Action>(draw(5));  // a point, beside one, anywhere, a button, quit
    clickFor(action_ == Action::EmptyPoint ? Action::Point : action_);
    State after = now();
    if (after.vsComputer != final.vsComputer) ++counts.modeSwitches;
    after.vsComputer = final.vsComputer;
    if (after != final) return fail("a click after the game's end changed the board", final);
    checkLamps();
    ++counts.finished;
    newGame();
    checkNewGame(now().vsComputer);
  }

  void checkNewGame(bool vsComputer) {
    State fresh;
    fresh.sideToMove = FirstSide;
    fresh.firstScore = 255;
    fresh.secondScore = 255;
    fresh.vsComputer = vsComputer;
    if (now() != fresh) fail("a new game that is not fresh", now());
    checkLamps();
    movesThisGame_ = 0;
    passesThisGame_ = 0;
  }

  // The opponent lamps on the display show the mode in force.
  void checkLamps() {
    const auto& dac = pc_.machine().vga.dac();
    const uint8_t computerRed = dac[modeLampComputer * 3u];
    const uint8_t twoPlayerRed = dac[modeLampTwoPlayer * 3u];
    if (computerRed != (game.vsComputer ? LampOn : 0) ||
        twoPlayerRed != (game.vsComputer ? 0 : LampOn))
      fail("the opponent lamps do not show the mode", now());
  }

  bool flanked(const State& s, uint8_t point, uint16_t side) const {
    for (const star::Pair& pair : pairs_[point])
      if (s.owners[pair.first] == side && s.owners[pair.second] == side) return true;
    return false;
  }
  static bool inBox(uint8_t point, uint16_t x, uint16_t y) {
    const PointPosition& p = PointPositions[point];
    return x + 7 >= p.x && x <= p.x + 8 && y + 7 >= p.y && y <= p.y + 8;
  }
  bool modeButtonLive(const State& s) const {
    if (clickY_ < twoPlayerButton.top || clickY_ > twoPlayerButton.bottom) return false;
    if (s.vsComputer) return clickX_ >= twoPlayerButton.left && clickX_ <= twoPlayerButton.right;
    return clickX_ >= computerButton.left && clickX_ <= computerButton.right;
  }

  void checkPass(const State& before) {
    const State after = now();
    const bool clicked = action_ != Action::Computer && action_ != Action::RightClick;
    int empty = 0, first = 0, second = 0;
    for (uint8_t p = 1; p <= PointCount; ++p) {
      const uint16_t owner = after.owners[p];
      if (owner != 0 && owner != FirstSide && owner != SecondSide)
        return fail("an owner that is no side", before);
      empty += owner == 0;
      first += owner == FirstSide;
      second += owner == SecondSide;
    }

    uint8_t changed = 0;
    for (uint8_t p = 1; p <= PointCount; ++p) {
      if (after.owners[p] == before.owners[p]) continue;
      if (changed != 0) return fail("more than one point changed in one pass", before);
      changed = p;
    }

    // The opponent mode changes only by a click on the live button.
    const bool switched = clicked && modeButtonLive(before);
    if (after.vsComputer != (switched ? !before.vsComputer : before.vsComputer))
      return fail("the opponent mode changed without its button", before);
    counts.modeSwitches += switched;
    checkLamps();
    if (action_ == Action::Quit) {
      if (MouseState.buttons != 3)
        return fail("a click on the quit area that does not quit", before);
      ++counts.quitClicks;
    }

    if (changed == 0) {
      if (action_ == Action::Computer) return fail("the computer made no move", before);
      if (after.sideToMove != before.sideToMove || after.lastPoint != before.lastPoint ||
          after.firstScore != before.firstScore || after.secondScore != before.secondScore)
        return fail("the game moved on without a move", before);
      counts.refusedClicks += clicked && action_ != Action::ModeButton && action_ != Action::Quit;
    } else {
      const uint8_t mover = before.sideToMove;
      if (after.owners[changed] != mover)
        return fail("a point went to the side not moving", before);
      if (changed == before.lastPoint)
        return fail("the point just played was played again", before);
      if (before.owners[changed] != 0 && !flanked(before, changed, mover))
        return fail("a point taken that was not flanked", before);
      if (clicked && !inBox(changed, clickX_, clickY_))
        return fail("a move on a point the click missed", before);
      if (after.lastPoint != changed) return fail("lastPoint is not the point played", before);
      const uint8_t next = empty == 0 ? 0 : (mover == FirstSide ? SecondSide : FirstSide);
      if (after.sideToMove != next) return fail("the turn did not pass as it should", before);
      // The stone's centre cross is in one of the mover's two centre shades.
      const PointPosition& p = PointPositions[changed];
      const uint8_t centre = peekByte(farAdd(VideoMemory, uint32_t{p.y} * 320u + p.x));
      if (centre != mover && centre != mover - 1) return fail("the stone is not drawn", before);
      ++movesThisGame_;
      ++counts.moves;
      counts.computerMoves += action_ == Action::Computer;
    }

    if (after.sideToMove == 0 && empty != 0)
      return fail("the game ended with a point empty", before);
    if (after.sideToMove != 0 && empty == 0)
      return fail("the board is full and play goes on", before);
    if (movesThisGame_ == 0) {
      if (after.firstScore != 255 || after.secondScore != 255 || after.lastPoint != 0)
        return fail("scores or lastPoint set before the first move", before);
    } else {
      if (after.firstScore != first - 1 || after.secondScore != second)
        return fail("the scores are not the points counted", before);
      if (after.lastPoint < 1 || after.lastPoint > PointCount || after.owners[after.lastPoint] == 0)
        return fail("lastPoint names no owned point", before);
    }
    if (!pc_.machine().mouse.pointerVisible())
      return fail("the pointer stays hidden after the pass", before);
  }

  void fail(const std::string& what, const State& before) {
    if (!failure.empty()) return;
    static const char* const actionNames[] = {"point",     "empty point", "anywhere", "mode button",
                                              "quit area", "right click", "computer"};
    std::ostringstream out;
    out << what << ": game " << counts.finished + counts.abandoned + 1 << ", pass "
        << passesThisGame_ << ", " << actionNames[static_cast<int>(action_)];
    if (action_ != Action::Computer && action_ != Action::RightClick)
      out << " at (" << clickX_ << ", " << clickY_ << ")";
    out << "\n  before: side " << int{before.sideToMove} << " last " << int{before.lastPoint}
        << " scores " << before.firstScore << "/" << before.secondScore
        << (before.vsComputer ? " vs computer" : " two people") << "\n  owners before/after:";
    const State after = now();
    for (uint8_t p = 1; p <= PointCount; ++p)
      out << " " << int{p} << ":" << before.owners[p] << "/" << after.owners[p];
    out << "\n  after: side " << int{after.sideToMove} << " last " << int{after.lastPoint}
        << " scores " << after.firstScore << "/" << after.secondScore;
    failure = out.str();
  }

  HeadlessPc& pc_;
  std::mt19937 hand_;
  const std::array<std::set<star::Pair>, 26> pairs_ = star::derivedPairSets();
  bool started_ = false;
  Action action_ = Action::Point;
  uint16_t clickX_ = 0, clickY_ = 0;
  uint32_t movesThisGame_ = 0;
  uint32_t passesThisGame_ = 0;
};

}  // namespace soak
