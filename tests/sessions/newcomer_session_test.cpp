// The newcomer's path from the first start to the DOS prompt.
#include <gtest/gtest.h>

#include "platform/console.h"
#include "session_fixture.h"

using namespace session;

TEST(NewcomerSession, SetsUpPlaysAgainstTheComputerAndLeavesTheScreenAsItWas) {
  DataFolder folder;  // no "zarn.inst" yet
  MachineConfig config;
  config.startScreen = {"", "C:\\>cd \\spel\\zarn", "", "C:\\SPEL\\ZARN>zarn"};
  // Yellow on blue: colours of the user's own, which no mode switch and no default gives back.
  config.startAttribute = 0x1E;
  HeadlessPc pc(config);
  loadUserFont(pc.machine());
  TextScreen before = TextScreen::of(pc.machine());
  ASSERT_EQ(textAttribute(), 0x1E);

  bool setupShown = false;
  Hand hand(pc);
  hand.when(pointerShown,
            [&](Machine& m) {
              setupShown = !m.vga.textMode();
              hand.click(Row220X, Row220Y)(m);
            })
      .when(pointerShown, hand.click(SaveX, SaveY))
      .when(pointerHidden, hand.key(SpaceAscii, SpaceScan))  // the confirmation
      .when(pointerHidden, hand.key(SpaceAscii, SpaceScan))  // the title
      .when(boardReady, hand.click(ComputerButtonX, ComputerButtonY))
      .playToTheEnd()
      .when(gameOver, hand.key(SpaceAscii, SpaceScan))
      .when(boardReady, hand.key(EscAscii, EscScan))
      .when(textShown, hand.key(EnterAscii, EnterScan), 200);

  auto code = pc.run(zarnProgram);
  ASSERT_TRUE(code.has_value()) << "steps left: " << hand.stepsLeft();
  EXPECT_EQ(*code, 0);
  EXPECT_TRUE(hand.done());
  EXPECT_TRUE(setupShown);
  EXPECT_EQ(folder.read("zarn.inst"), "2\r\n");
  EXPECT_TRUE(game.vsComputer);
  EXPECT_GE(hand.movesPlayed, 12);

  // Title, intro, passage, the first board, the mode switch; the moves; the game over, the
  // next board, and the three exit screens.
  std::vector<int> effects = effectsPlayed(pc);
  ASSERT_GE(effects.size(), 10u + 24u);
  EXPECT_EQ(std::vector<int>(effects.begin(), effects.begin() + 5),
            (std::vector<int>{6, 4, 4, 4, 3}));
  EXPECT_EQ(std::vector<int>(effects.end() - 5, effects.end()), (std::vector<int>{1, 4, 4, 4, 4}));
  for (size_t i = 5; i + 5 < effects.size(); ++i)
    EXPECT_TRUE(effects[i] == 2 || effects[i] == 5) << "effect " << i << ": " << effects[i];

  EXPECT_TRUE(TextScreen::of(pc.machine()) == before);
  EXPECT_EQ(textAttribute(), 0x1E);
  EXPECT_EQ(whereX(), 18);
  EXPECT_EQ(whereY(), 4);
}
