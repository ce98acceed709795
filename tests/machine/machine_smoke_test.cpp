/*
 * Checks a freshly built PC from both sides: the program's, through platform calls, and the
 * host's, through direct calls on the machine. The platform calls name no machine, so each test
 * builds its HeadlessPc before making them.
 */
#include <gtest/gtest.h>

#include <span>
#include <vector>

#include "host/headless/headless_pc.h"
#include "platform/console.h"
#include "platform/dos.h"
#include "platform/keyboard.h"
#include "platform/memory.h"
#include "platform/mouse.h"

using namespace std::chrono_literals;

TEST(HeadlessPc, StartsWithTheDosPromptAndItsCursor) {
  HeadlessPc pc;
  EXPECT_EQ(whereX(), 15);
  EXPECT_EQ(whereY(), 4);
  EXPECT_EQ(textAttribute(), 0x07);
  // Row 3, column 0 at two bytes a cell is offset 480, the prompt's first character.
  EXPECT_EQ(peekByte(FarPtr{0xB800, (3 * 80 + 0) * 2}), 'C');
}

TEST(HeadlessPc, ExitUnwindsToTheRunnerWithItsCode) {
  HeadlessPc pc;
  auto code = pc.run([] { exitProgram(3); });
  ASSERT_TRUE(code.has_value());
  EXPECT_EQ(*code, 3);
}

TEST(HeadlessPc, TheProgramsEndHandsTheHostTheTextScreenInTextModeOnly) {
  class CellsHost : public VirtualHost {
   public:
    std::vector<uint8_t> cells;
    [[noreturn]] void programExit(uint8_t code, std::span<const uint8_t> textCells) override {
      cells.assign(textCells.begin(), textCells.end());
      // The cells are copied first because this call never returns: it leaves by throwing
      // ProgramExit.
      VirtualHost::programExit(code, textCells);
    }
  };
  for (bool text : {true, false}) {
    CellsHost host;
    Machine m{MachineConfig{}, host};
    CpuRegisters mode;
    mode.ax = text ? 0x0003 : 0x0013;
    m.raiseInterrupt(0x10, mode);
    // Offset 3998 is the character of the last of 80 x 25 cells, so a screen cut short would show.
    m.write(text ? 0xB8000 + 3998 : 0xA0000, 'Q');
    EXPECT_THROW(m.exitProgram(0), ProgramExit);
    ASSERT_EQ(host.cells.size(), text ? 4000u : 0u) << (text ? "text" : "graphics");
    if (text) {
      EXPECT_EQ(host.cells[3998], 'Q');
      EXPECT_EQ(host.cells[3999], 0x07);
    }
  }
}

TEST(HeadlessPc, ScriptedKeyArrivesInTheBiosBuffer) {
  HeadlessPc pc;
  // A key without a character takes two reads: 0, then its scan code 0x48. Between them
  // keyPressed() must still be true.
  pc.at(2ms, [](Machine& m) { m.keyStroke(0, 0x48); });
  EXPECT_FALSE(keyPressed());
  uint8_t first = readKey();
  EXPECT_EQ(first, 0);
  EXPECT_TRUE(keyPressed());
  EXPECT_EQ(readKey(), 0x48);
  EXPECT_FALSE(keyPressed());
}

TEST(HeadlessPc, AWordWhereNothingIsFittedGoesNowhere) {
  // Each byte of a word write goes to the card at its own port, if one is fitted there: the
  // 300h pair has nothing, and of 3DAh and 3DBh only the first is the card's.
  HeadlessPc pc;
  Machine& m = pc.machine();
  m.outWord(0x300, 0x1234);
  m.outWord(0x3DA, 0xFF00);
  EXPECT_EQ(m.in(0x300), 0xFF);
  EXPECT_EQ(m.in(0x301), 0xFF);
  EXPECT_EQ(m.in(0x3DB), 0xFF);
}
