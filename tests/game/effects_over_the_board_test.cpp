// Each sound of play starts against the picture it belongs to, seen on a whole run of the
// program: a move's sound before its stone and its turn lamps, the mode button's before its
// lamps change, the game-over sound over the final board with the turn lamps dark and before
// the result panel (and after the result picture is read), a new board's sound once its colours
// are out and before the board comes in.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "game/board.h"
#include "game/board_input.h"
#include "game/move.h"
#include "sessions/session_fixture.h"
#include "sound/effects.h"
#include "support/run_moments.h"

using namespace session;
using run_moments::dacOf;
using run_moments::EffectStart;
using run_moments::PointerChange;
using run_moments::Recorder;

namespace {
using Dac = std::array<uint8_t, 768>;
constexpr uint8_t LampOnRed = 63;

uint8_t red(const Dac& dac, int entry) {
  return dac[static_cast<size_t>(entry) * 3];
}

// The board's colours as newGame puts them out: the picture's own, with the lamp of the mode in
// force lit and the other dark.
Dac boardColours(bool vsComputer) {
  Dac dac = dacOf(readPicture(1));
  dac[static_cast<size_t>(modeLampComputer) * 3] = vsComputer ? LampOnRed : 0;
  dac[static_cast<size_t>(modeLampTwoPlayer) * 3] = vsComputer ? 0 : LampOnRed;
  return dac;
}

// Title and intro, the mode button to play the computer, a whole game, a key on the game-over
// screen for the next board, and Esc there.
struct GameRun {
  GameRun() {
    folder.write("zarn.inst", "2\r\n");
    hand.when(pointerHidden, hand.key(SpaceAscii, SpaceScan))
        .when(boardReady, hand.click(ComputerButtonX, ComputerButtonY))
        .playToTheEnd()
        .when(gameOver, hand.key(SpaceAscii, SpaceScan))
        .when(boardReady, hand.key(EscAscii, EscScan))
        .when(textShown, hand.key(EnterAscii, EnterScan), 200);
    code = pc.run(zarnProgram);
    played = effectsPlayed(pc);
  }

  // The effects of one kind, in their order.
  std::vector<const EffectStart*> started(std::initializer_list<char> kinds) const {
    std::vector<const EffectStart*> found;
    for (size_t i = 0; i < played.size() && i < recorder.effects.size(); ++i)
      if (std::find(kinds.begin(), kinds.end(), '0' + played[i]) != kinds.end())
        found.push_back(&recorder.effects[i]);
    return found;
  }
  // The last time the pointer came or went before an effect started.
  const PointerChange* pointerBefore(const EffectStart& e) const {
    const PointerChange* last = nullptr;
    for (const PointerChange& c : recorder.pointer)
      if (c.time <= e.time) last = &c;
    return last;
  }

  DataFolder folder;
  HeadlessPc pc;
  Recorder recorder{pc};
  Hand hand{pc};
  std::optional<int> code;
  std::vector<int> played;
};

class EffectsOverTheBoard : public testing::Test {
 protected:
  static void SetUpTestSuite() { run = new GameRun; }
  static void TearDownTestSuite() {
    delete run;
    run = nullptr;
  }
  void SetUp() override {
    ASSERT_EQ(run->code, 0) << "steps left " << run->hand.stepsLeft();
    ASSERT_TRUE(run->hand.done());
    ASSERT_EQ(run->played.size(), run->recorder.effects.size());
  }

  // The effect started over the screen that stood when the pointer went, and with the colours
  // of that moment unless the action put out new ones first: the action's drawing comes after.
  static void expectStartsWhereThePointerWent(const std::vector<const EffectStart*>& effects,
                                              bool sameColours = true) {
    ASSERT_FALSE(effects.empty());
    for (size_t i = 0; i < effects.size(); ++i) {
      const EffectStart& e = *effects[i];
      const PointerChange* hide = run->pointerBefore(e);
      ASSERT_NE(hide, nullptr) << "effect " << i;
      EXPECT_FALSE(hide->visible) << "effect " << i;
      EXPECT_FALSE(e.pointerVisible) << "effect " << i;
      EXPECT_TRUE(e.pixels == hide->pixels) << "effect " << i << ": the screen changed first";
      if (sameColours) {
        EXPECT_TRUE(e.dac == hide->dac) << "effect " << i << ": the colours changed first";
      }
    }
  }

  static GameRun* run;
};
GameRun* EffectsOverTheBoard::run = nullptr;
}  // namespace

TEST_F(EffectsOverTheBoard, AMoveSoundsBeforeItsStoneAndItsTurnLamps) {
  const auto moves = run->started({PlaceEffect, CaptureEffect});
  EXPECT_GE(moves.size(), size_t{PointCount});
  EXPECT_FALSE(run->started({CaptureEffect}).empty()) << "the computer took no stone";
  expectStartsWhereThePointerWent(moves);
  // Each move's lamps are seen at the next move's start, turn by turn from the second move on
  // (the first starts with the picture's own): the colours above would tell a lamp lit early.
  for (size_t i = 2; i < moves.size(); ++i)
    EXPECT_NE(red(moves[i]->dac, turnLampFirst), red(moves[i - 1]->dac, turnLampFirst))
        << "move " << i;
}

TEST_F(EffectsOverTheBoard, TheModeButtonSoundsBeforeItsLampsChange) {
  const auto toggles = run->started({ToggleEffect});
  ASSERT_EQ(toggles.size(), 1u);
  EXPECT_EQ(red(toggles[0]->dac, modeLampComputer), 0);
  EXPECT_EQ(red(toggles[0]->dac, modeLampTwoPlayer), LampOnRed);
  // By the first move the computer's lamp is lit.
  const auto moves = run->started({PlaceEffect, CaptureEffect});
  ASSERT_FALSE(moves.empty());
  EXPECT_EQ(red(moves[0]->dac, modeLampComputer), LampOnRed);
  EXPECT_EQ(red(moves[0]->dac, modeLampTwoPlayer), 0);
}

TEST_F(EffectsOverTheBoard, TheGameOverSoundsOverTheFinalBoardWithTheTurnLampsDark) {
  const auto over = run->started({GameOverEffect});
  ASSERT_EQ(over.size(), 1u);
  expectStartsWhereThePointerWent(over);
  EXPECT_EQ(red(over[0]->dac, turnLampFirst), 0);
  EXPECT_EQ(red(over[0]->dac, turnLampSecond), 0);
  // The panel comes in after the sound: the screen at the next board's start holds it.
  const auto boards = run->started({ScreenEffect});
  const auto next = std::find_if(boards.begin(), boards.end(),
                                 [&](const EffectStart* e) { return e->time > over[0]->time; });
  ASSERT_NE(next, boards.end());
  EXPECT_FALSE((*next)->pixels == over[0]->pixels);
}

TEST_F(EffectsOverTheBoard, ANewBoardSoundsOnceItsColoursAreOutAndBeforeItComesIn) {
  // The screen effects are the intro's, the passage's, the first board's, the next board's and
  // the three of the exit.
  const auto screens = run->started({ScreenEffect});
  ASSERT_EQ(screens.size(), 7u);
  const EffectStart& first = *screens[2];
  const EffectStart& next = *screens[3];
  EXPECT_EQ(first.dac, boardColours(false));
  EXPECT_EQ(next.dac, boardColours(true));
  // Over the picture before: the passage, and the final board with its result panel.
  EXPECT_EQ(first.pixels, readPicture(2).pixels);
  expectStartsWhereThePointerWent({&next}, false);
  const auto over = run->started({GameOverEffect});
  ASSERT_EQ(over.size(), 1u);
  EXPECT_FALSE(next.pixels == over[0]->pixels) << "no panel under the next board's start";
}

// The result picture is read before the game-over sound starts: without it the run stops in its
// loader, with the final board's last sound the last one heard.
TEST(ResultPictureMissing, StopsTheRunBeforeTheGameOverSound) {
  DataFolder folder({"zarn.pc3"});
  folder.write("zarn.inst", "2\r\n");
  HeadlessPc pc;
  Hand hand(pc);
  hand.when(pointerHidden, hand.key(SpaceAscii, SpaceScan))
      .when(boardReady, hand.click(ComputerButtonX, ComputerButtonY))
      .playToTheEnd();
  ASSERT_EQ(pc.run(zarnProgram), 1);
  EXPECT_EQ(textRow(pc.machine(), 1), "Unable to find pcx \"zarn.pc3\"");
  EXPECT_EQ(game.sideToMove, 0) << "the game was not over";
  const std::vector<int> played = effectsPlayed(pc);
  EXPECT_EQ(std::count(played.begin(), played.end(), GameOverEffect - '0'), 0);
}
