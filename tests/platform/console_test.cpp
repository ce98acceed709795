// The text console: output at the cursor in the current attribute, wrap after column 80,
// scroll from row 25, colours, the cursor in 1-based columns and rows.
#include "platform/console.h"

#include <gtest/gtest.h>

#include <string>

#include "host/headless/headless_pc.h"
#include "platform/binding.h"
#include "platform/memory.h"

namespace {
// These tests drive the console's free functions and read the result back from text memory at
// B800h, so they check what reaches the screen and not only what the console reports. The machine
// is a fixture member and so exists before SetUp enters text mode, which gives each fixture test a
// blank screen, attribute 07h and the cursor at column 1, row 1. The two ConsoleStart tests stay
// off the fixture, because they check what the console takes over from a screen already in use.
class Console : public ::testing::Test {
 protected:
  HeadlessPc pc;
  void SetUp() override { consoleTextMode(); }

  // A cell is two bytes, the character and then its attribute, and columns and rows count from 1.
  // Column 10 of row 5 is (4 * 80 + 9) * 2 = 658, with its attribute at 659.
  uint8_t charAt(int column, int row) {
    return peekByte(FarPtr{0xB800, static_cast<uint16_t>(((row - 1) * 80 + column - 1) * 2)});
  }
  uint8_t attributeAt(int column, int row) {
    return peekByte(FarPtr{0xB800, static_cast<uint16_t>(((row - 1) * 80 + column - 1) * 2 + 1)});
  }
};

TEST_F(Console, TextModeClearsTheScreenAndHomesTheCursor) {
  EXPECT_EQ(whereX(), 1);
  EXPECT_EQ(whereY(), 1);
  EXPECT_EQ(charAt(1, 4), ' ') << "the prompt is gone";
  EXPECT_EQ(textAttribute(), 0x07);
}

TEST_F(Console, WritesAtTheCursorInTheCurrentAttribute) {
  gotoXY(10, 5);
  textColor(14);
  textBackground(1);
  consoleWrite("Hi");
  EXPECT_EQ(charAt(10, 5), 'H');
  EXPECT_EQ(charAt(11, 5), 'i');
  // Background 1 goes in the high nibble and foreground 14 in the low one: 1 << 4 | 14 = 1Eh.
  EXPECT_EQ(attributeAt(10, 5), 0x1E);
  EXPECT_EQ(whereX(), 12);
  EXPECT_EQ(whereY(), 5);
  consoleWriteLine("!");
  EXPECT_EQ(whereX(), 1);
  EXPECT_EQ(whereY(), 6);
}

TEST_F(Console, EightyCharactersFillARowAndLeaveTheCursorOnTheNext) {
  gotoXY(1, 3);
  consoleWrite(std::string(80, 'x'));
  EXPECT_EQ(charAt(80, 3), 'x');
  // The wrap comes with the 80th character itself, not with the one after it.
  EXPECT_EQ(whereX(), 1);
  EXPECT_EQ(whereY(), 4);
  consoleWrite("yz");
  EXPECT_EQ(charAt(1, 4), 'y');
}

TEST_F(Console, TextPastColumn80WrapsToTheNextRow) {
  gotoXY(79, 2);
  consoleWrite("abcd");
  EXPECT_EQ(charAt(79, 2), 'a');
  EXPECT_EQ(charAt(80, 2), 'b');
  EXPECT_EQ(charAt(1, 3), 'c');
  EXPECT_EQ(charAt(2, 3), 'd');
  EXPECT_EQ(whereX(), 3);
  EXPECT_EQ(whereY(), 3);
}

TEST_F(Console, MovingOnFromRow25ScrollsUpOneRow) {
  gotoXY(1, 1);
  consoleWrite("top");
  gotoXY(1, 2);
  consoleWrite("second");
  gotoXY(1, 25);
  textBackground(2);
  consoleWriteLine("bottom");
  EXPECT_EQ(charAt(1, 1), 's') << "row 2 moved up to row 1";
  EXPECT_EQ(charAt(1, 24), 'b');
  for (int column = 1; column <= 80; ++column) {
    EXPECT_EQ(charAt(column, 25), ' ') << column;
    // Only the background was set, so the foreground is still the 7 of text mode: 2 << 4 | 7 =
    // 27h.
    EXPECT_EQ(attributeAt(column, 25), 0x27) << "the new row is blank in the current colours";
  }
  EXPECT_EQ(whereX(), 1);
  EXPECT_EQ(whereY(), 25);
}

TEST_F(Console, WritingTheLastCellScrollsAtOnce) {
  gotoXY(80, 25);
  consoleWrite("z");
  // The scroll has already carried the character from row 25 to row 24.
  EXPECT_EQ(charAt(80, 24), 'z');
  EXPECT_EQ(whereX(), 1);
  EXPECT_EQ(whereY(), 25);
}

TEST_F(Console, BackgroundKeepsThreeBitsAndForegroundTheBlinkBit) {
  struct Case {
    uint8_t foreground, background, attribute;
  };
  // Background 15 is cut to 7, giving 70h. Foreground 8Fh keeps bit 7, which setting the
  // background afterwards must not clear: 8Fh | 70h = FFh.
  for (Case c : {Case{15, 1, 0x1F}, Case{0, 15, 0x70}, Case{8, 0, 0x08}, Case{14, 3, 0x3E},
                 Case{0x8F, 7, 0xFF}}) {
    textColor(c.foreground);
    textBackground(c.background);
    EXPECT_EQ(textAttribute(), c.attribute) << int(c.foreground) << "/" << int(c.background);
  }
}

TEST_F(Console, CursorOutsideTheWindowIsIgnored) {
  gotoXY(5, 6);
  // One step past each edge. Starting from 5, 6 tells a refused move from one clamped to the edge.
  for (auto [column, row] : {std::pair{0, 1}, {81, 1}, {1, 0}, {1, 26}}) {
    gotoXY(static_cast<uint8_t>(column), static_cast<uint8_t>(row));
    EXPECT_EQ(whereX(), 5);
    EXPECT_EQ(whereY(), 6);
  }
  gotoXY(80, 25);
  EXPECT_EQ(whereX(), 80);
  EXPECT_EQ(whereY(), 25);
}

TEST_F(Console, TheHardwareCursorFollowsTheConsole) {
  gotoXY(3, 2);
  consoleWrite("ab");
  EXPECT_EQ(pc.machine().vga.cursorCell(), 1 * 80 + 4);
}

TEST(ConsoleStart, ReadsTheColourUnderTheCursorNotInTheCorner) {
  HeadlessPc pc;
  gotoXY(10, 5);
  pokeByte(FarPtr{0xB800, 1}, 0x1E);                     // the top left cell
  pokeByte(FarPtr{0xB800, (4 * 80 + 9) * 2 + 1}, 0x9C);  // under the cursor, blinking
  bindMachine(&pc.machine());                            // the program starts here
  // The blink bit is dropped: 9Ch & 7Fh = 1Ch.
  EXPECT_EQ(textAttribute(), 0x1C);
  EXPECT_EQ(whereX(), 10) << "the cursor stays where the user left it";
  EXPECT_EQ(whereY(), 5);
}

TEST(ConsoleStart, TakesItsColourFromTheCellUnderTheCursorWithoutBlink) {
  MachineConfig config;
  config.startScreen = {"C:\\>"};
  HeadlessPc pc(config);
  EXPECT_EQ(textAttribute(), 0x07);
  EXPECT_EQ(whereX(), 5);
  EXPECT_EQ(whereY(), 1);
}
}  // namespace
