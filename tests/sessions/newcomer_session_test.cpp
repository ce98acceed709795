// The newcomer's path from the first start to the DOS prompt.
#include <gtest/gtest.h>

#include "platform/console.h"
#include "session_fixture.h"

using namespace session;

TEST(NewcomerSession, SetsUpPlaysAgainstTheComputerAndLeavesTheScreenAsItWas) {
  DataFolder folder;
  HeadlessPc pc;
  TextScreen before = TextScreen::of(pc.machine());
  uint8_t attributeBefore = textAttribute();

  Hand hand(pc);
  hand.when(pointerShown, hand.click(Row220X, Row220Y))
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
  EXPECT_GE(hand.movesPlayed, 12);
  EXPECT_EQ(folder.read("zarn.inst"), "2\r\n");
  EXPECT_TRUE(TextScreen::of(pc.machine()) == before);
  EXPECT_EQ(textAttribute(), attributeBefore);
}
