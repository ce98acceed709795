#pragma once
// Random games on a headless PC, played through the program's own main loop (playGames) as a
// careless pair of hands would play them on the board screen: clicks on points and beside
// them, right clicks, both buttons, the opponent buttons and the quit area, keys and Esc, both
// opponents, the computer's moves and the game-over screen; and after every pass of the loop the
// game state is checked against what the rules allow. Shared by the soak test and its benchmark
// (header only, since the benchmark links no test code).
//
// The hands sit in front of the mouse driver, as a resident program chained onto INT 33h would:
// when the loop reads the mouse, they first look at what the last pass did, then choose what the
// mouse reports for the next one. A pass of the computer begins where it hides the pointer for
// its search. When the loop ends (Esc, both buttons, the quit area) the hands check that it had
// to, and start it again on the same game, as the program would have gone on had the user not
// left. The stone animation's delays cost only machine time.
#include <array>
#include <cstdint>
#include <deque>
#include <random>
#include <set>
#include <sstream>
#include <string>

#include "game/board.h"
#include "game/game_state.h"
#include "game/new_game.h"
#include "graphics/display.h"
#include "host/headless/headless_pc.h"
#include "machine/memory_map.h"
#include "platform/dos.h"
#include "platform/memory.h"
#include "platform/mouse.h"
#include "shell/program.h"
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
  uint64_t loopEnds = 0;  // Esc, both buttons or the quit area, the loop started again
};

// The board screen's places as the rules give them, in pixels, bounds inclusive.
struct Box {
  uint16_t left, right, top, bottom;
  bool contains(uint16_t x, uint16_t y) const {
    return x >= left && x <= right && y >= top && y <= bottom;
  }
};
constexpr Box QuitArea{38, 53, 183, 199};
constexpr Box TwoPlayerButton{4, 22, 183, 195};
constexpr Box ComputerButton{24, 37, 183, 195};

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
    goal_ = counts.finished + games;
    while (failure.empty() && counts.finished < goal_) {
      // A loop begun afresh finds no button of the last one.
      MouseState.buttons = 0;
      inLoop_ = true;
      playGames();
      inLoop_ = false;
      loopEnded();
    }
  }

  Counts counts;
  std::string failure;

 private:
  enum class Action {
    Point,
    EmptyPoint,
    Anywhere,
    ModeButton,
    Quit,
    RightClick,
    BothButtons,
    Key,
    Escape,
    KeyThenEscape,
    Nothing,
    Computer
  };
  // Where the loop is within a game's end: the button that made the last move still held, let
  // go, a press (or a key) to go on, the next board.
  enum class Phase { Playing, Holding, Released, Pressed, Renewing };
  static constexpr uint8_t EscapeKey = 27;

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

  // The program's start-up as far as the first board, without the title screens and the sound,
  // and the hands chained in front of the mouse driver.
  void start() {
    started_ = true;
    resetProgramState();
    graphics.backBuffer = allocateBlock(ScreenBytes);
    shell.boardPictureDigit = '1';
    setGraphicsMode();
    mouseCall(MouseReset);
    newGame();
    mouseCall(MouseShowCursor);
    Machine& m = pc_.machine();
    Machine::InterruptHandler driver = m.interruptHandler(0x33);
    m.setInterruptHandler(0x33, [this, driver](CpuRegisters& r) {
      if (inLoop_ && failure.empty()) {
        if (r.ax == MouseRead) beforeRead();
        if (r.ax == MouseHideCursor) beforeHide();
      }
      driver(r);
    });
    before_ = now();
    checkNewGame(false);
  }

  uint32_t draw(uint32_t n) { return static_cast<uint32_t>(hand_() % n); }
  uint16_t between(uint16_t low, uint16_t high) {
    return static_cast<uint16_t>(low + draw(uint32_t{high} - low + 1u));
  }

  // --- what the mouse and the keyboard give ---------------------------------------------------

  // The buttons down at screen pixel (x, y), as the next read reports them.
  void press(uint16_t x, uint16_t y, uint16_t buttons) {
    clickX_ = x;
    clickY_ = y;
    pc_.machine().mouse.setPosition(x * 2, y);
    pc_.machine().mouse.setButtons(buttons);
    reported_ = buttons;
  }
  void type(uint8_t ascii, uint8_t scan) {
    pc_.machine().keyStroke(ascii, scan);
    typed_.push_back(ascii);
  }

  void pressNear(uint8_t point) {
    press(static_cast<uint16_t>(PointPositions[point].x - 7 + draw(16)),
          static_cast<uint16_t>(PointPositions[point].y - 7 + draw(16)), 1);
  }
  void pressIn(const Box& box, uint16_t buttons = 1) {
    press(between(box.left, box.right), between(box.top, box.bottom), buttons);
  }

  // What the hands do for one pass, or after a game's end.
  void act(Action action) {
    action_ = action;
    switch (action) {
      case Action::Point:
        pressNear(static_cast<uint8_t>(1 + draw(PointCount)));
        break;
      case Action::EmptyPoint: {
        uint8_t p = static_cast<uint8_t>(1 + draw(PointCount));
        for (int tries = 0; tries < PointCount && game.board[p].owner != 0; ++tries)
          p = static_cast<uint8_t>(p % PointCount + 1);
        pressNear(p);
        break;
      }
      case Action::Anywhere:
        press(between(0, 319), between(0, 199), 1);
        break;
      case Action::ModeButton:
        pressIn(draw(2) == 0 ? TwoPlayerButton : ComputerButton);
        break;
      case Action::Quit:
        pressIn(QuitArea);
        break;
      case Action::RightClick:
        press(between(0, 319), between(0, 199), 2);
        break;
      case Action::BothButtons: {
        // On a point: both buttons are no click, whatever lies under them.
        const PointPosition& p = PointPositions[1 + draw(PointCount)];
        press(p.x, p.y, 3);
        break;
      }
      case Action::Key:
        press(clickX_, clickY_, 0);
        type(static_cast<uint8_t>('a' + draw(26)), 0x1E);
        break;
      case Action::Escape:
        press(clickX_, clickY_, 0);
        type(EscapeKey, 0x01);
        break;
      case Action::KeyThenEscape:
        // Two keys in the buffer: the loop reads one a pass, so it ends a pass later.
        press(clickX_, clickY_, 0);
        type('x', 0x2D);
        type(EscapeKey, 0x01);
        break;
      case Action::Nothing:
      case Action::Computer:
        press(clickX_, clickY_, 0);
        break;
    }
  }

  Action personsAction() {
    const uint32_t roll = draw(1000);
    if (roll < 660) return Action::Point;
    if (roll < 730) return Action::EmptyPoint;
    if (roll < 810) return Action::Anywhere;
    if (roll < 925) return Action::ModeButton;
    if (roll < 935) return Action::Quit;
    if (roll < 938) return Action::RightClick;
    if (roll < 941) return Action::BothButtons;
    if (roll < 971) return Action::Key;
    if (roll < 974) return Action::Escape;
    if (roll < 977) return Action::KeyThenEscape;
    return Action::Nothing;
  }

  bool clicked() const { return reported_ == 1 && action_ != Action::Computer; }
  bool quitHit() const { return clicked() && QuitArea.contains(clickX_, clickY_); }

  // --- the loop's passes ----------------------------------------------------------------------

  // The loop reads the mouse: on a person's turn that begins a pass; with the game over it is
  // the game-over screen's wait for the button to be let go, then for a press.
  void beforeRead() {
    if (game.sideToMove != 0) {
      finishPass(false);
      beginPass(false);
      return;
    }
    // A key typed while the result comes in, or while the button is held, is dropped.
    if (phase_ == Phase::Playing || phase_ == Phase::Holding) {
      pc_.machine().keyStroke('z', 0x2C);
      typed_.clear();
    }
    switch (phase_) {
      case Phase::Playing:
        // The pass whose move filled the board: its move is done (and the result's pointer
        // hidden and shown again), its end test still to come. The buttons stay as they are
        // for this first read: the screen must wait until they are let go.
        checkPass(1);
        checkTurnLampsDark();
        final_ = now();
        phase_ = pc_.machine().mouse.buttons() != 0 ? Phase::Holding : Phase::Released;
        break;
      case Phase::Holding:
        press(clickX_, clickY_, 0);
        phase_ = Phase::Released;
        break;
      case Phase::Released: {
        phase_ = Phase::Pressed;
        static constexpr Action AfterTheGame[] = {
            Action::Point,      Action::Anywhere,    Action::ModeButton, Action::Quit,
            Action::RightClick, Action::BothButtons, Action::Key,        Action::Escape};
        act(AfterTheGame[draw(std::size(AfterTheGame))]);
        buttonsAfter_ = quitHit() ? 3 : reported_;
        break;
      }
      default:
        fail("the game-over screen read the mouse again after a press or a key", final_);
        break;
    }
  }

  // The pointer is hidden: where the computer begins its pass, or the new game after the
  // game-over screen; every other hide is inside a pass.
  void beforeHide() {
    if (phase_ == Phase::Pressed && game.sideToMove == 0) {
      checkTheClickAfterTheGame();
      phase_ = Phase::Renewing;
      return;
    }
    if (phase_ == Phase::Playing && game.sideToMove == SecondSide && game.vsComputer &&
        pc_.machine().mouse.pointerVisible()) {
      finishPass(false);
      beginPass(true);
      return;
    }
    ++hides_;
  }

  // The pointer's hides in a pass: one for a move (makeMove draws the stone), one for a new game
  // (newGame draws the board), none for anything else. The computer's own hide for its search
  // begins its pass and is not counted.
  void checkHides(int expected) {
    if (hides_ != expected)
      fail("the pointer hidden " + std::to_string(hides_) + " times in the pass, not " +
               std::to_string(expected),
           before_);
  }

  // The pass before this moment is over, its end test done (or the loop returned after it).
  void finishPass(bool loopReturned) {
    if (!passOpen_) return;
    passOpen_ = false;
    if (phase_ == Phase::Renewing) {
      finishGameOver();
    } else {
      checkPass();
    }
    endOfPass(loopReturned);
  }

  void beginPass(bool computer) {
    if (!failure.empty()) return;
    passOpen_ = true;
    hides_ = 0;
    before_ = now();
    ++passesThisGame_;
    if (passesThisGame_ > 20000) return fail("a game that does not end", before_);
    if (computer) {
      action_ = Action::Computer;
      return;
    }
    if (!typed_.empty() || keyWaiting()) {
      // The loop reads the keys typed before, one a pass; more would pile up.
      act(Action::Nothing);
    } else if (counts.finished >= goal_ && !stopping_) {
      stopping_ = true;
      act(Action::Escape);
    } else {
      act(personsAction());
    }
    buttonsAfter_ = quitHit() ? 3 : reported_;
  }

  // The end test of a pass: one key read, Esc or MouseState.buttons 3 ends the loop.
  void endOfPass(bool loopReturned) {
    if (!failure.empty()) return;
    bool escape = false;
    if (!typed_.empty()) {
      escape = typed_.front() == EscapeKey;
      typed_.pop_front();
    }
    const bool ends = escape || buttonsAfter_ == 3;
    if (ends && !loopReturned)
      return fail("the loop went on after Esc, both buttons or the quit area", before_);
    if (!ends && loopReturned)
      return fail("the loop ended without Esc, both buttons or the quit area", before_);
    if (!typed_.empty() || !keyWaiting()) return;
    fail("a key is waiting that the loop should have read or dropped", before_);
  }

  void loopEnded() {
    if (!failure.empty()) return;
    if (!passOpen_) return fail("the loop ended before a pass was made", before_);
    finishPass(true);
    ++counts.loopEnds;
    stopping_ = false;
  }

  bool keyWaiting() {
    const uint8_t* ram = pc_.machine().ram();
    return (ram[memory_map::KeyboardHead] | ram[memory_map::KeyboardHead + 1] << 8) !=
           (ram[memory_map::KeyboardTail] | ram[memory_map::KeyboardTail + 1] << 8);
  }

  // --- the game's end -------------------------------------------------------------------------

  void checkTurnLampsDark() {
    const auto& dac = pc_.machine().vga.dac();
    if (dac[250 * 3u] != 0 || dac[251 * 3u] != 0)
      fail("a turn lamp is lit at the game's end", now());
  }

  // Before the next board: the press after the game changed nothing but the opponent mode.
  void checkTheClickAfterTheGame() {
    State after = now();
    const bool switched = clicked() && modeButtonLive(final_);
    if (after.vsComputer != (switched ? !final_.vsComputer : final_.vsComputer))
      return fail("the opponent mode changed without its button after the game", final_);
    counts.modeSwitches += switched;
    after.vsComputer = final_.vsComputer;
    if (after != final_) return fail("a press after the game's end changed the board", final_);
    if (quitHit() && MouseState.buttons != 3)
      return fail("a click on the quit area after the game that does not quit", final_);
  }

  void finishGameOver() {
    phase_ = Phase::Playing;
    ++counts.finished;
    checkNewGame(game.vsComputer);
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

  // --- one pass checked -----------------------------------------------------------------------

  // The opponent lamps on the display show the mode in force.
  void checkLamps() {
    const auto& dac = pc_.machine().vga.dac();
    const uint8_t computerRed = dac[252 * 3u];
    const uint8_t twoPlayerRed = dac[253 * 3u];
    if (computerRed != (game.vsComputer ? 63 : 0) || twoPlayerRed != (game.vsComputer ? 0 : 63))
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
    return s.vsComputer ? TwoPlayerButton.contains(clickX_, clickY_)
                        : ComputerButton.contains(clickX_, clickY_);
  }

  // extraHides: the pointer's hides of the pass beside those of its move (the result screen's).
  void checkPass(int extraHides = 0) {
    if (!failure.empty()) return;
    const State& before = before_;
    const State after = now();
    const bool restarted =
        action_ == Action::RightClick && before.firstScore + before.secondScore < 510;
    if (restarted) {
      // Only a game in which a move has been made starts again.
      ++counts.abandoned;
      checkHides(1);
      checkNewGame(before.vsComputer);
      return;
    }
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
    const bool switched = clicked() && modeButtonLive(before);
    if (after.vsComputer != (switched ? !before.vsComputer : before.vsComputer))
      return fail("the opponent mode changed without its button", before);
    counts.modeSwitches += switched;
    checkLamps();

    if (changed == 0) {
      if (action_ == Action::Computer) return fail("the computer made no move", before);
      if (after.sideToMove != before.sideToMove || after.lastPoint != before.lastPoint ||
          after.firstScore != before.firstScore || after.secondScore != before.secondScore)
        return fail("the game moved on without a move", before);
      counts.refusedClicks += clicked() && !switched && !quitHit();
    } else {
      const uint8_t mover = before.sideToMove;
      if (action_ != Action::Computer && !clicked())
        return fail("a move without a click of the left button alone", before);
      if (after.owners[changed] != mover)
        return fail("a point went to the side not moving", before);
      if (changed == before.lastPoint)
        return fail("the point just played was played again", before);
      if (before.owners[changed] != 0 && !flanked(before, changed, mover))
        return fail("a point taken that was not flanked", before);
      if (clicked() && !inBox(changed, clickX_, clickY_))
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
    checkHides((changed != 0 ? 1 : 0) + extraHides);
  }

  // Records the first broken rule and stops the run: a loop that broke it may never end.
  void fail(const std::string& what, const State& before) {
    if (!failure.empty()) return;
    static const char* const actionNames[] = {
        "point",        "empty point", "anywhere", "mode button",     "quit area", "right click",
        "both buttons", "key",         "Esc",      "a key, then Esc", "nothing",   "computer"};
    std::ostringstream out;
    out << what << ": game " << counts.finished + counts.abandoned + 1 << ", pass "
        << passesThisGame_ << ", " << actionNames[static_cast<int>(action_)];
    if (action_ != Action::Computer) out << " at (" << clickX_ << ", " << clickY_ << ")";
    out << " buttons " << reported_ << "\n  before: side " << int{before.sideToMove} << " last "
        << int{before.lastPoint} << " scores " << before.firstScore << "/" << before.secondScore
        << (before.vsComputer ? " vs computer" : " two people") << "\n  owners before/after:";
    const State after = now();
    for (uint8_t p = 1; p <= PointCount; ++p)
      out << " " << int{p} << ":" << before.owners[p] << "/" << after.owners[p];
    out << "\n  after: side " << int{after.sideToMove} << " last " << int{after.lastPoint}
        << " scores " << after.firstScore << "/" << after.secondScore;
    failure = out.str();
    if (inLoop_) throw HostStopped{};
  }

  HeadlessPc& pc_;
  std::mt19937 hand_;
  const std::array<std::set<star::Pair>, 26> pairs_ = star::derivedPairSets();
  bool started_ = false;
  bool inLoop_ = false;
  bool passOpen_ = false;  // a pass has begun whose end the hands have not checked
  bool stopping_ = false;
  uint64_t goal_ = 0;
  Phase phase_ = Phase::Playing;
  Action action_ = Action::Nothing;
  State before_, final_;
  uint16_t clickX_ = 160, clickY_ = 100;
  uint16_t reported_ = 0;      // the buttons the pass's read reports
  uint16_t buttonsAfter_ = 0;  // MouseState.buttons at the pass's end test
  std::deque<uint8_t> typed_;  // keys typed and not yet read, as the loop should see them
  uint32_t movesThisGame_ = 0;
  uint32_t passesThisGame_ = 0;
  int hides_ = 0;  // the pointer's hides since the pass began
};

}  // namespace soak
