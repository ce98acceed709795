// Whole games on the headless PC through the program's own main loop: the pointer and buttons
// come from the host's timetable, as a person's hand would give them; once the game is over the
// hand types Esc, which the game-over screen takes as its key and the loop as its end.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <functional>
#include <optional>
#include <random>

#include "game/board_input.h"
#include "game/computer.h"
#include "game/random.h"
#include "machine/machine.h"
#include "machine/memory_map.h"
#include "naive_rules.h"
#include "platform/dos.h"
#include "shell/program.h"

using namespace std::chrono_literals;

namespace {

struct MoveSeen {
  uint8_t mover;
  uint8_t lastPointBefore;
  Owners before;
  Owners after;
};

Owners boardOwners() {
  Owners o{};
  for (uint8_t p = 1; p <= PointCount; ++p)
    o[p] = game.board[p].owner;
  return o;
}

// The game as it stood when it was over, and its stones' centre pixels on the screen.
struct FinalBoard {
  Owners owners{};
  int16_t firstScore = 0, secondScore = 0;
  uint8_t sideToMove = 0xFF, lastPoint = 0;
  std::array<uint8_t, PointCount + 1> centres{};
};

// A player at the mouse: whenever the cursor shows and it is a person's turn, a press on a
// point the player may take, released a little later. Now and then a press on a point that
// must be refused first: its own stone, or the point just played.
class Hand {
 public:
  Hand(HeadlessPc& pc, unsigned seed, bool playsSecondSide)
      : pc_(pc), gen_(seed), both_(playsSecondSide) {}

  void start(MachineTime at) {
    pc_.at(at, [this](Machine& m) { tick(m); });
  }
  // The points the hand meant to play, in order.
  std::vector<uint8_t> intended;
  int refusedPresses = 0;
  std::optional<FinalBoard> final;

 private:
  void tick(Machine& m) {
    if (game.sideToMove == 0) {
      endTheGame(m);
      return;
    }
    if (final) return;  // the next board is up: Esc waits in the buffer for the loop's end test
    if (m.mouse.buttons() != 0) {
      m.buttonsChanged(0);
    } else if (m.mouse.pointerVisible() && (game.sideToMove == FirstSide || both_)) {
      press(m);
    }
    pc_.at(m.now() + 20ms, [this](Machine& mm) { tick(mm); });
  }

  // On the game-over screen: the button let go, the game noted, then Esc until it is taken.
  void endTheGame(Machine& m) {
    if (m.mouse.buttons() != 0) {
      m.buttonsChanged(0);
    } else {
      if (!final) {
        final = FinalBoard{boardOwners(),   game.firstScore, game.secondScore,
                           game.sideToMove, game.lastPoint,  {}};
        Screen pixels(64000);
        m.vga.copyPixels(pixels.data());
        for (uint8_t p = 1; p <= PointCount; ++p)
          final->centres[p] = pixels[static_cast<size_t>(game.board[p].y * 320 + game.board[p].x)];
      }
      // A key typed while the result comes in is dropped: typed again until one is waiting.
      const uint8_t* ram = m.ram();
      if (ram[memory_map::KeyboardHead] == ram[memory_map::KeyboardTail]) m.keyStroke(27, 0x01);
    }
    pc_.at(m.now() + 20ms, [this](Machine& mm) { tick(mm); });
  }

  void press(Machine& m) {
    Owners o{};
    for (uint8_t p = 1; p <= PointCount; ++p)
      o[p] = game.board[p].owner;
    uint8_t side = game.sideToMove;
    std::vector<uint8_t> legal, takes, refused;
    for (uint8_t p = 1; p <= PointCount; ++p) {
      if (naive::legalFor(o, p, side, game.lastPoint)) {
        legal.push_back(p);
        if (o[p] != 0) takes.push_back(p);
      } else if (o[p] == side || p == game.lastPoint) {
        refused.push_back(p);
      }
    }
    uint8_t target;
    if (!refused.empty() && gen_() % 4 == 0) {
      target = refused[gen_() % refused.size()];
      ++refusedPresses;
    } else if (!takes.empty() && takesLeft_ > 0) {
      target = takes[gen_() % takes.size()];
      --takesLeft_;
      intended.push_back(target);
    } else {
      std::vector<uint8_t> empty;
      for (uint8_t p : legal)
        if (o[p] == 0) empty.push_back(p);
      target = empty[gen_() % empty.size()];
      intended.push_back(target);
    }
    int dx = static_cast<int>(gen_() % 16) - 7, dy = static_cast<int>(gen_() % 16) - 7;
    m.pointerMoved(game.board[target].x + dx, game.board[target].y + dy);
    m.buttonsChanged(1);
  }

  HeadlessPc& pc_;
  std::mt19937 gen_;
  bool both_;
  int takesLeft_ = 6;
};

class PlayedGame : public BoardScreen {
 protected:
  // The game's own pictures for the result and the next board, looked up by plain name.
  PlayedGame() : previous_(std::filesystem::current_path()) {
    std::filesystem::current_path(ZARN_DATA_DIR);
    graphics.backBuffer = allocateBlock(ScreenBytes);
    shell.boardPictureDigit = '1';
  }
  ~PlayedGame() override { std::filesystem::current_path(previous_); }

  // The program's main loop until the Esc after the game's end. Each move is seen where it is
  // drawn: the pointer's hide before a drawing and its show after it, watched from in front of
  // the mouse driver, as a resident program chained onto INT 33h would.
  void playToTheEnd(Hand& hand) {
    pc.host().timeLimit = pc.machine().now() + 30min;
    struct Hidden {
      uint8_t mover, lastPoint;
      Owners owners;
    };
    std::vector<Hidden> hidden;
    Machine::InterruptHandler driver = pc.machine().interruptHandler(0x33);
    pc.machine().setInterruptHandler(0x33, [&, driver](CpuRegisters& r) {
      if (r.ax == MouseHideCursor) hidden.push_back({game.sideToMove, game.lastPoint, owners()});
      if (r.ax == MouseShowCursor && !hidden.empty()) {
        Hidden h = hidden.back();
        hidden.pop_back();
        // The computer's show after its move's own: the same move, once.
        const bool seen = !moves.empty() && moves.back().after == owners();
        if (h.owners != owners() && !seen && game.firstScore != 255)
          moves.push_back({h.mover, h.lastPoint, h.owners, owners()});
      }
      driver(r);
    });
    auto result = pc.run([] { playGames(); });
    pc.machine().setInterruptHandler(0x33, driver);
    ASSERT_FALSE(result.has_value());
    ASSERT_FALSE(pc.stopped()) << "the game did not come to its end, or the loop not to Esc";
    ASSERT_TRUE(hand.final) << "the game-over screen was never seen";
    EXPECT_EQ(game.sideToMove, FirstSide) << "the next board follows the game-over screen";
  }

  void expectEveryMoveLegal() {
    for (size_t k = 0; k < moves.size(); ++k) {
      const MoveSeen& m = moves[k];
      int changed = 0;
      for (uint8_t p = 1; p <= PointCount; ++p) {
        if (m.before[p] == m.after[p]) continue;
        ++changed;
        EXPECT_EQ(m.after[p], m.mover) << "move " << k;
        EXPECT_TRUE(naive::legalFor(m.before, p, m.mover, m.lastPointBefore))
            << "move " << k << " on " << int{p};
      }
      EXPECT_EQ(changed, 1) << "move " << k;
      EXPECT_EQ(m.mover, k % 2 ? SecondSide : FirstSide) << "turns alternate, move " << k;
    }
  }

  void expectTheFinalBoard(const FinalBoard& f) {
    ASSERT_FALSE(moves.empty());
    EXPECT_EQ(f.owners, moves.back().after);
    int first = 0, second = 0;
    for (uint8_t p = 1; p <= PointCount; ++p) {
      ASSERT_NE(f.owners[p], 0);
      first += f.owners[p] == FirstSide;
      second += f.owners[p] == SecondSide;
      // The centre of every stone in one of its side's two centre shades.
      EXPECT_TRUE(f.centres[p] == f.owners[p] || f.centres[p] == f.owners[p] - 1) << int{p};
    }
    EXPECT_EQ(f.firstScore, first - 1);
    EXPECT_EQ(f.secondScore, second);
    EXPECT_EQ(f.sideToMove, 0);
    EXPECT_EQ(f.lastPoint, playedPoint(moves.back()));
  }

  static uint8_t playedPoint(const MoveSeen& m) {
    for (uint8_t p = 1; p <= PointCount; ++p)
      if (m.before[p] != m.after[p]) return p;
    return 0;
  }

  std::vector<MoveSeen> moves;
  std::filesystem::path previous_;
};
}  // namespace

TEST_F(PlayedGame, TwoPeoplePlayAWholeGameByClicks) {
  seedRandomFromClock();
  Hand hand(pc, 2024, true);
  hand.start(pc.machine().now() + 10ms);
  playToTheEnd(hand);
  if (HasFatalFailure()) return;
  expectEveryMoveLegal();
  expectTheFinalBoard(*hand.final);
  ASSERT_EQ(moves.size(), hand.intended.size());
  for (size_t k = 0; k < moves.size(); ++k)
    EXPECT_EQ(playedPoint(moves[k]), hand.intended[k]);
  EXPECT_GT(hand.refusedPresses, 3) << "refused presses were tried, and changed nothing";
  EXPECT_GT(moves.size(), 25u) << "with takes, more moves than points";
}

TEST_F(PlayedGame, APersonPlaysTheComputerToTheEnd) {
  seedRandomFromClock();
  // First a click on the computer's button, then the game.
  pc.at(pc.machine().now() + 10ms, [](Machine& m) {
    m.pointerMoved(30, 190);
    m.buttonsChanged(1);
  });
  pc.at(pc.machine().now() + 20ms, [](Machine& m) { m.buttonsChanged(0); });
  Hand hand(pc, 77, false);
  hand.start(pc.machine().now() + 30ms);
  playToTheEnd(hand);
  if (HasFatalFailure()) return;
  EXPECT_TRUE(game.vsComputer);
  EXPECT_EQ(dacRed(modeLampComputer), 63);
  EXPECT_EQ(dacRed(modeLampTwoPlayer), 0);
  expectEveryMoveLegal();
  expectTheFinalBoard(*hand.final);
  EXPECT_GE(moves.size(), 25u);
  for (size_t k = 1; k < moves.size(); k += 2) {
    const MoveSeen& m = moves[k];
    EXPECT_TRUE(naive::bestChoices(m.before, m.lastPointBefore).count(playedPoint(m)) == 1)
        << "the computer's move " << k << " is one of its best";
  }
}
