// The main loop's passes as the mouse driver and the keyboard see them: one mouse reading and
// at most one key a pass; the game-over step darkens the lamps before the result, lets go of
// the input that came while the result was coming in, and answers only the left button.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/capture_rule.h"
#include "sessions/session_fixture.h"
#include "support/run_moments.h"

using namespace std::chrono_literals;
using namespace session;
using run_moments::Recorder;

namespace {
constexpr uint16_t MouseShow = 0x0001, MouseHide = 0x0002, MouseRead = 0x0003;
constexpr uint16_t KeyRead = 0x0000;
constexpr uint8_t TurnLampSecond = 250, TurnLampFirst = 251;

bool isCall(const PortLogEntry& e, uint8_t number, uint16_t ax) {
  return e.kind == PortLogEntry::Interrupt && e.port == number && e.value == ax;
}

// The result panel is coming in: the board is full and the pointer is still hidden.
bool boardFull() {
  for (uint8_t p = 1; p <= PointCount; ++p)
    if (game.board[p].owner == 0) return false;
  return true;
}

// The last stone is being drawn: every point owned, the game not yet over.
bool lastStoneComingIn(Machine& m) {
  return boardFull() && game.sideToMove != 0 && !m.mouse.pointerVisible();
}

bool resultComingIn(Machine& m) {
  return game.sideToMove == 0 && game.firstScore + game.secondScore == 24 && !m.vga.textMode() &&
         !m.mouse.pointerVisible();
}

// Acts once, the first time the condition holds, looking every millisecond beside the hand.
void onceWhen(HeadlessPc& pc, Condition condition, std::function<void(Machine&)> act,
              MachineTime from = MachineTime{0}) {
  pc.at(from, [&pc, condition, act, from](Machine& m) {
    if (condition(m))
      act(m);
    else
      onceWhen(pc, condition, act, m.now() + 1ms);
  });
}

struct ProgramRun {
  ProgramRun() {
    folder.write("zarn.inst", "2\r\n");
    pc.machine().portLog.enabled = true;
  }
  std::optional<int> go() { return pc.run(zarnProgram); }

  DataFolder folder;
  HeadlessPc pc;
  Recorder recorder{pc};
  Hand hand{pc};
};
}  // namespace

TEST(MainLoopOrder, KeysTypedEarlyAreReadOnePerPass) {
  ProgramRun run;
  constexpr int Keys = 5;
  run.hand.when(pointerHidden, run.hand.key(SpaceAscii, SpaceScan))
      .when([&run](Machine&) { return effectsStarted(run.pc) == 2; },  // the intro
            [](Machine& m) {
              for (int k = 0; k < Keys; ++k)
                m.keyStroke('a', 0x1E);
              m.keyStroke(EscAscii, EscScan);
            },
            0)
      .when(textShown, run.hand.key(EnterAscii, EnterScan), 200);
  ASSERT_EQ(run.go(), 0);
  ASSERT_TRUE(run.hand.done());

  // From the show that brings the pointer onto the first board to the hide of the exit.
  const std::vector<PortLogEntry>& log = run.pc.machine().portLog.entries;
  size_t hide = 0;
  for (size_t i = 0; i < log.size(); ++i)
    if (isCall(log[i], 0x33, MouseHide)) hide = i;  // the last one: the exit's
  size_t show = hide;
  while (show > 0 && !isCall(log[show], 0x33, MouseShow))
    --show;
  ASSERT_GT(show, 0u);
  int mouseReads = 0, keyReads = 0;
  for (size_t i = show; i < hide; ++i) {
    mouseReads += isCall(log[i], 0x33, MouseRead);
    keyReads += isCall(log[i], 0x16, KeyRead);
  }
  // Five passes read an 'a' each, the sixth the Esc that ends the loop.
  EXPECT_EQ(mouseReads, Keys + 1);
  EXPECT_EQ(keyReads, Keys + 1);
}

// Input that comes while the last stone or the result panel comes in: none of it ends the
// game-over screen.
struct EarlyInput {
  std::string name;
  Condition when;
  std::function<void(Hand&, Machine&)> give;
};

class GameOverStep : public testing::TestWithParam<EarlyInput> {};

TEST_P(GameOverStep, InputWhileTheGameEndsIsLetGo) {
  ProgramRun run;
  Hand& hand = run.hand;
  // Games over by the time the screen has waited a second: the first game's, not a later one.
  std::ptrdiff_t gamesOver = 0;
  onceWhen(run.pc, GetParam().when, [&](Machine& m) { GetParam().give(hand, m); });
  hand.when(pointerHidden, hand.key(SpaceAscii, SpaceScan))
      .when(boardReady, hand.click(ComputerButtonX, ComputerButtonY))
      .playToTheEnd()
      // A second after the panel is in, the first game's screen still waits for input.
      .when(
          gameOver,
          [&](Machine& m) {
            std::vector<int> effects = effectsPlayed(run.pc);
            gamesOver = std::count(effects.begin(), effects.end(), 1);
            hand.key('b', 0x30)(m);
          },
          1000)
      .when(boardReady, hand.key(EscAscii, EscScan))
      .when(textShown, hand.key(EnterAscii, EnterScan), 200);
  ASSERT_EQ(run.go(), 0) << "steps left " << hand.stepsLeft();
  EXPECT_TRUE(hand.done());
  EXPECT_EQ(gamesOver, 1);

  // The turn lamps are dark before the result's effect starts.
  std::vector<int> effects = effectsPlayed(run.pc);
  auto over = std::find(effects.begin(), effects.end(), 1);
  ASSERT_NE(over, effects.end());
  const auto& start = run.recorder.effects[static_cast<size_t>(over - effects.begin())];
  EXPECT_EQ(start.red(TurnLampSecond), 0);
  EXPECT_EQ(start.red(TurnLampFirst), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, GameOverStep,
    testing::Values(EarlyInput{"TwoKeys", resultComingIn,
                               [](Hand&, Machine& m) {
                                 m.keyStroke('a', 0x1E);
                                 m.keyStroke('a', 0x1E);
                               }},
                    EarlyInput{"LeftButtonHeldPastThePanel", resultComingIn,
                               [](Hand& hand, Machine& m) { hand.click(160, 100, 1, 1500)(m); }},
                    // The end test comes after the game-over step, which drops it.
                    EarlyInput{"EscWhileTheLastStoneIsDrawn", lastStoneComingIn,
                               [](Hand&, Machine& m) { m.keyStroke(EscAscii, EscScan); }}),
    [](const testing::TestParamInfo<EarlyInput>& param) { return param.param.name; });

TEST(MainLoopOrder, BothLampsGoDarkWhenTheSecondSideMovedLast) {
  // Two people: FirstSide's lamp is lit when SecondSide makes the last move, which takes one
  // more move than the board's 25 points: one point taken from the other side.
  ProgramRun run;
  Hand& hand = run.hand;
  int taken = 0;
  auto nextMove = [&](Machine& m) {
    uint8_t point = openPoint();
    if (game.sideToMove == SecondSide && taken == 0) {
      for (uint8_t p = 1; p <= PointCount; ++p)
        if (game.board[p].owner == FirstSide && p != game.lastPoint && isFlanked(p)) {
          point = p;
          ++taken;
          break;
        }
    }
    hand.click(game.board[point].x, game.board[point].y)(m);
  };
  hand.when(pointerHidden, hand.key(SpaceAscii, SpaceScan));
  for (int move = 0; move < PointCount + 1; ++move)
    hand.when([](Machine& m) { return pointerShown(m) && game.sideToMove != 0; }, nextMove);
  hand.when(gameOver, hand.key(EscAscii, EscScan))
      .when(textShown, hand.key(EnterAscii, EnterScan), 200);
  ASSERT_EQ(run.go(), 0) << "steps left " << hand.stepsLeft();
  ASSERT_TRUE(hand.done());
  ASSERT_EQ(taken, 1);

  std::vector<int> effects = effectsPlayed(run.pc);
  auto over = std::find(effects.begin(), effects.end(), 1);
  ASSERT_NE(over, effects.end());
  const auto& start = run.recorder.effects[static_cast<size_t>(over - effects.begin())];
  EXPECT_EQ(start.red(TurnLampSecond), 0);
  EXPECT_EQ(start.red(TurnLampFirst), 0);
}

TEST(MainLoopOrder, RightButtonOnTheQuitAreaOfTheGameOverScreenOnlyStartsTheNextGame) {
  ProgramRun run;
  Hand& hand = run.hand;
  hand.when(pointerHidden, hand.key(SpaceAscii, SpaceScan))
      .when(boardReady, hand.click(ComputerButtonX, ComputerButtonY))
      .playToTheEnd()
      .when(gameOver, hand.click(QuitX, QuitY, 2))
      // Still playing: the next board answers a move.
      .when(boardReady,
            [&hand](Machine& m) {
              const BoardPoint& p = game.board[openPoint()];
              hand.click(p.x, p.y)(m);
            })
      .when([](Machine& m) { return pointerShown(m) && game.firstScore != 255; },
            hand.key(EscAscii, EscScan))
      .when(textShown, hand.key(EnterAscii, EnterScan), 200);
  ASSERT_EQ(run.go(), 0) << "steps left " << hand.stepsLeft();
  EXPECT_TRUE(hand.done());
}

TEST(MainLoopOrder, BothButtonsOnAnOpenPointLeaveWithoutAMove) {
  ProgramRun run;
  Hand& hand = run.hand;
  hand.when(pointerHidden, hand.key(SpaceAscii, SpaceScan))
      .when(boardReady,
            [&hand](Machine& m) {
              const BoardPoint& p = game.board[openPoint()];
              hand.click(p.x, p.y, 3)(m);
            })
      .when(textShown, hand.key(EnterAscii, EnterScan), 200);
  ASSERT_EQ(run.go(), 0);
  EXPECT_TRUE(hand.done());
  EXPECT_EQ(effectsPlayed(run.pc), (std::vector<int>{6, 4, 4, 4, 4, 4, 4}));
}
