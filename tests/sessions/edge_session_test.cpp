// The roads of a run that a person rarely takes: start-up failures, keys typed early, the
// right button, both buttons, and the ways out of the game-over screen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/console.h"
#include "session_fixture.h"

using namespace session;

namespace {
// Whole runs of the program are played on a headless machine: a DataFolder supplies its files, a
// Hand holds scripted steps that pair a condition on the machine with an input, and pc.run returns
// the exit code, or nothing if the host stopped the run. The script has to be complete before run
// is called. Afterwards the tests look at the exit code, the screen, and the list of effects
// played, which serves as a trace of the screens passed. A saved zarn.inst such as this one takes
// the program past the set-up screen to the title.
const std::string SoundAt220 = "2\r\n";

// Copies the tail that starts at index from, which must not lie past the end.
std::vector<int> effectsAfter(const std::vector<int>& effects, size_t from) {
  return std::vector<int>(effects.begin() + static_cast<std::ptrdiff_t>(from), effects.end());
}
}  // namespace

// One way for the start to fail: the machine's settings, the file left out, and the message
// expected on the top row. The name becomes the last part of the test's name.
struct StartFailure {
  std::string name;
  uint32_t freeMemory;
  bool mousePresent;
  std::string missingFile;
  std::string message;
};

class StartFailures : public testing::TestWithParam<StartFailure> {};

TEST_P(StartFailures, StopWithTheirMessageAndLeaveTheScreenAsItIs) {
  const StartFailure& c = GetParam();
  DataFolder folder({c.missingFile});
  folder.write("zarn.inst", SoundAt220);
  MachineConfig config;
  config.freeMemory = c.freeMemory;
  config.mousePresent = c.mousePresent;
  HeadlessPc pc(config);
  Hand hand(pc);
  // Some failures stop the program before the title, so this step may go unused and the test
  // doesn't ask whether the hand is done.
  hand.when(pointerHidden, hand.key(SpaceAscii, SpaceScan));  // the title, if it comes

  auto code = pc.run(zarnProgram);
  ASSERT_TRUE(code.has_value());
  EXPECT_EQ(*code, 1);
  EXPECT_TRUE(pc.machine().vga.textMode());
  EXPECT_EQ(textRow(pc.machine(), 1), c.message);
  // The user's prompt is not put back on these roads.
  EXPECT_EQ(textRow(pc.machine(), 4), "");
}

INSTANTIATE_TEST_SUITE_P(
    Roads, StartFailures,
    testing::Values(StartFailure{"OneByteTooFew", 129534, true, "",
                                 "Not enough (standard) memory free"},
                    StartFailure{"NoMouse", 560 * 1024, false, "", "Mouse not found"},
                    StartFailure{"NoTitlePicture", 560 * 1024, true, "zarn.pc5",
                                 "Unable to find pcx \"zarn.pc5\""},
                    StartFailure{"NoTitleEffect", 560 * 1024, true, "zarn.vo6",
                                 "Unable to find voc \"zarn.vo6\""},
                    StartFailure{"NoBoardPicture", 560 * 1024, true, "zarn.pc1",
                                 "Unable to find pcx \"zarn.pc1\""},
                    StartFailure{"NoScreenEffect", 560 * 1024, true, "zarn.vo4",
                                 "Unable to find voc \"zarn.vo4\""}),
    [](const testing::TestParamInfo<StartFailure>& param) { return param.param.name; });

TEST(StartUp, RunsWithExactlyTheMemoryOfItsTwoBuffers) {
  DataFolder folder;
  folder.write("zarn.inst", SoundAt220);
  MachineConfig config;
  // The picture buffer of 64,000 bytes and the sample buffer of 65,535 together. The OneByteTooFew
  // case above fails with one less.
  config.freeMemory = 129535;
  HeadlessPc pc(config);
  // Nothing more is done: the program waits on the title until the host gives up.
  auto code = pc.run(zarnProgram);
  // No exit code means the program never ended by itself. Graphics mode and the single effect 6
  // show that it had reached the title.
  EXPECT_FALSE(code.has_value());
  EXPECT_TRUE(pc.stopped());
  EXPECT_FALSE(pc.machine().vga.textMode());
  EXPECT_EQ(effectsPlayed(pc), std::vector<int>{6});
}

TEST(StartUp, AParameterShowsTheSetupScreenThoughTheSettingIsSaved) {
  DataFolder folder;
  folder.write("zarn.inst", SoundAt220);
  MachineConfig config;
  config.parameters = {"/setup"};
  HeadlessPc pc(config);
  Hand hand(pc);
  // The pointer shows on the set-up screen but is hidden on the title, so this condition also
  // proves which screen came up. Esc here ends the run with code 1.
  hand.when(pointerShown, hand.key(EscAscii, EscScan));
  auto code = pc.run(zarnProgram);
  ASSERT_TRUE(code.has_value());
  EXPECT_EQ(*code, 1);
  EXPECT_TRUE(hand.done());
  EXPECT_TRUE(effectsPlayed(pc).empty());  // left before the title
}

TEST(Session, EscTypedDuringTheIntroEndsRightAfterTheFirstBoard) {
  DataFolder folder;
  folder.write("zarn.inst", SoundAt220);
  HeadlessPc pc;
  Hand hand(pc);
  hand.when(pointerHidden, hand.key(SpaceAscii, SpaceScan))
      .when([&pc](Machine&) { return effectsStarted(pc) == 2; },  // the intro's effect
            hand.key(EscAscii, EscScan), 0)
      .when(textShown, hand.key(EnterAscii, EnterScan), 200);
  auto code = pc.run(zarnProgram);
  ASSERT_TRUE(code.has_value());
  EXPECT_EQ(*code, 0);
  EXPECT_TRUE(hand.done());
  // The title plays 6, then intro, passage and first board play a 4 each, and the exit screens the
  // last three. The early Esc is kept until the board has been drawn; it doesn't cut the board
  // out.
  EXPECT_EQ(effectsPlayed(pc), (std::vector<int>{6, 4, 4, 4, 4, 4, 4}));
  EXPECT_EQ(game.firstScore, 255);  // no move was made
}

TEST(Session, RightButtonRestartsOnlyAGameWithAMove) {
  DataFolder folder;
  folder.write("zarn.inst", SoundAt220);
  HeadlessPc pc;
  Hand hand(pc);
  // The first right click comes before any move and must do nothing; the second waits until the
  // turn has passed to the other side, which shows that the move was made.
  hand.when(pointerHidden, hand.key(SpaceAscii, SpaceScan))
      .when(boardReady, hand.click(160, 100, 2))
      .when(boardReady,
            [&hand](Machine& m) {
              // The point is looked up when the step runs, because the board isn't there yet while
              // the script is being built. The click made from it is then carried out at once on
              // the same machine.
              const BoardPoint& p = game.board[openPoint()];
              hand.click(p.x, p.y)(m);
            })
      .when([](Machine& m) { return pointerShown(m) && game.sideToMove == SecondSide; },
            hand.click(160, 100, 2, 200))
      .when(boardReady, hand.key(EscAscii, EscScan))
      .when(textShown, hand.key(EnterAscii, EnterScan), 200);
  auto code = pc.run(zarnProgram);
  ASSERT_TRUE(code.has_value());
  EXPECT_EQ(*code, 0);
  // If the first right click had restarted the game, there would be one more 4 before the 2 of the
  // move.
  EXPECT_TRUE(hand.done());
  // Title, intro, passage, board; the move; one new board for a right button held 200 ms;
  // the exit screens.
  EXPECT_EQ(effectsPlayed(pc), (std::vector<int>{6, 4, 4, 4, 2, 4, 4, 4, 4}));
}

TEST(Session, BothButtonsLeave) {
  DataFolder folder;
  folder.write("zarn.inst", SoundAt220);
  HeadlessPc pc;
  Hand hand(pc);
  hand.when(pointerHidden, hand.key(SpaceAscii, SpaceScan))
      .when(boardReady, hand.click(160, 100, 3))
      .when(textShown, hand.key(EnterAscii, EnterScan), 200);
  auto code = pc.run(zarnProgram);
  ASSERT_TRUE(code.has_value());
  EXPECT_EQ(*code, 0);
  // The same trace as leaving with Esc before a move: button value 3 is left (1) and right (2)
  // together, and no new board is drawn for the right one.
  EXPECT_EQ(effectsPlayed(pc), (std::vector<int>{6, 4, 4, 4, 4, 4, 4}));
}

// What the game-over screen does with the input that ends it: always a new board first.
struct GameOverCase {
  std::string name;
  bool click;  // on the quit area, else a key
  uint8_t ascii, scan;
  bool leaves;  // the program leaves after the new board without anything more
};

class GameOverScreen : public testing::TestWithParam<GameOverCase> {};

TEST_P(GameOverScreen, StartsTheNextGame) {
  const GameOverCase& c = GetParam();
  DataFolder folder;
  folder.write("zarn.inst", SoundAt220);
  HeadlessPc pc;
  Hand hand(pc);
  hand.when(pointerHidden, hand.key(SpaceAscii, SpaceScan))
      .when(boardReady, hand.click(ComputerButtonX, ComputerButtonY))
      .playToTheEnd()
      .when(gameOver, c.click ? hand.click(QuitX, QuitY) : hand.key(c.ascii, c.scan));
  // Where the ending input doesn't also leave, the new board waits for a player, so a further Esc
  // is needed to reach the exit screens. In the other cases that step would never be met and the
  // hand would not be done.
  if (!c.leaves) hand.when(boardReady, hand.key(EscAscii, EscScan));
  hand.when(textShown, hand.key(EnterAscii, EnterScan), 200);

  auto code = pc.run(zarnProgram);
  ASSERT_TRUE(code.has_value()) << "steps left " << hand.stepsLeft();
  EXPECT_EQ(*code, 0);
  EXPECT_TRUE(hand.done());
  std::vector<int> effects = effectsPlayed(pc);
  // Guards the subtraction below, which is unsigned and would wrap on a shorter list.
  ASSERT_GE(effects.size(), 5u);
  // Only the tail is compared, since the effects before it depend on how the game went. After the
  // 1 come one new board and three exit screens, the same in all four cases: leaving still draws
  // the board, and the two codes of an arrow key count as one key.
  EXPECT_EQ(effectsAfter(effects, effects.size() - 5), (std::vector<int>{1, 4, 4, 4, 4}));
}

INSTANTIATE_TEST_SUITE_P(Ends, GameOverScreen,
                         testing::Values(GameOverCase{"AnyKey", false, 'a', 0x1E, false},
                                         GameOverCase{"ArrowKey", false, 0, 0x48, false},
                                         GameOverCase{"Esc", false, EscAscii, EscScan, true},
                                         GameOverCase{"QuitArea", true, 0, 0, true}),
                         [](const testing::TestParamInfo<GameOverCase>& param) {
                           return param.param.name;
                         });

// Run 0 has no saved setting and leaves from the set-up screen with code 1; run 1 has one and goes
// through title, board and exit screens to code 0. Both must give back the screen and colour they
// started with.
TEST(Session, EscOnTheSetupScreenPutsBackWhatTheNormalEndPutsBack) {
  MachineConfig config;
  config.startScreen = {"C:\\>type readme", "Zarn, a game for two.", "", "C:\\>zarn"};
  config.startAttribute = 0x1E;  // the user's own colours, not those of a fresh text mode
  TextScreen endings[2];
  uint8_t attributes[2] = {};
  TextScreen before;
  for (int run = 0; run < 2; ++run) {
    DataFolder folder;
    if (run == 1) folder.write("zarn.inst", "0\r\n");
    HeadlessPc pc(config);
    loadUserFont(pc.machine());
    // Taken after the font is loaded and before the program runs. The second run overwrites it,
    // which does no harm because both runs start from the same configuration and font.
    before = TextScreen::of(pc.machine());
    Hand hand(pc);
    if (run == 0) {
      hand.when(pointerShown, hand.key(EscAscii, EscScan));
    } else {
      hand.when(pointerHidden, hand.key(SpaceAscii, SpaceScan))
          .when(boardReady, hand.key(EscAscii, EscScan))
          .when(textShown, hand.key(EnterAscii, EnterScan), 200);
    }
    auto code = pc.run(zarnProgram);
    ASSERT_TRUE(code.has_value());
    EXPECT_EQ(*code, run == 0 ? 1 : 0);
    endings[run] = TextScreen::of(pc.machine());
    // Read inside the loop, while this run's machine is still the bound one; it is destroyed at
    // the end of the pass.
    attributes[run] = textAttribute();
  }
  EXPECT_TRUE(endings[0] == before);
  EXPECT_TRUE(endings[1] == before);
  EXPECT_EQ(attributes[0], 0x1E);
  EXPECT_EQ(attributes[1], 0x1E);
}
