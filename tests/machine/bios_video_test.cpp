// The video BIOS's cursor services and the text screen they steer: the hardware cursor drawn in
// the text frame, the attribute colours through the DAC.
#include <gtest/gtest.h>

#include <vector>

#include "host/headless/headless_pc.h"
#include "support/video_bios.h"

namespace {
class BiosVideo : public ::testing::Test {
 protected:
  HeadlessPc pc;
  Machine& m = pc.machine();

  CpuRegisters video(uint16_t ax, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0) {
    return videoBios(m, ax, bx, cx, dx);
  }
  // The colour of one dot of the 720 x 400 text frame: column and row of a cell, dot and line
  // within its 9 x 16.
  uint32_t dot(const Frame& f, int column, int row, int x, int line) {
    return f.pixels[(row * 16 + line) * 720 + column * 9 + x];
  }
  void clearScreen() {
    for (uint32_t i = 0; i < 4000; i += 2) {
      m.write(0xB8000 + i, ' ');
      m.write(0xB8000 + i + 1, 0x07);
    }
  }
};

TEST_F(BiosVideo, CursorPositionIsSetAndReadPerPage) {
  video(0x0200, 0x0000, 0, 0x1804);  // row 24, column 4
  video(0x0200, 0x0100, 0, 0x0203);  // page 1: row 2, column 3
  video(0x0200, 0x0700, 0, 0x0102);  // page 7
  video(0x0200, 0x0800, 0, 0x0506);  // there is no page 8: ignored
  EXPECT_EQ(video(0x0300, 0x0000).dx, 0x1804);
  EXPECT_EQ(video(0x0300, 0x0100).dx, 0x0203);
  EXPECT_EQ(video(0x0300, 0x0700).dx, 0x0102);
  EXPECT_EQ(video(0x0300, 0x0900).dx, 0x0203) << "the page number is taken modulo 8";
  EXPECT_EQ(video(0x0300, 0x0800).dx, 0x1804);
  EXPECT_EQ(m.vga.cursorCell(), 24 * 80 + 4) << "only the shown page moves the hardware cursor";
  // The data area keeps the pages' cursors, column then row: the headless report reads it.
  const uint8_t area[16] = {4, 24, 3, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 1};
  for (int i = 0; i < 16; ++i)
    EXPECT_EQ(m.ram()[0x450 + i], area[i]) << "byte " << i;
  EXPECT_EQ(m.ram()[0x460], 0) << "the byte after the eight pages";
}

TEST_F(BiosVideo, TheHardwareCursorFollowsPageZeroInTextModeOnly) {
  struct Case {
    uint16_t dx;
    uint16_t cell;
  };
  for (Case c : {Case{0x0000, 0}, Case{0x0001, 1}, Case{0x0100, 80}, Case{0x184F, 1999},
                 Case{0x0C28, 12 * 80 + 40}}) {
    video(0x0200, 0, 0, c.dx);
    EXPECT_EQ(m.vga.cursorCell(), c.cell) << std::hex << c.dx;
  }
  video(0x0013);
  video(0x0200, 0, 0, 0x0305);
  EXPECT_EQ(video(0x0300).dx, 0x0305) << "kept in the data area";
  EXPECT_EQ(m.vga.cursorCell(), 0) << "but the card's cursor is text mode's";
}

TEST_F(BiosVideo, AModeSetHomesEveryPagesCursor) {
  for (uint16_t mode : {uint16_t{0x0003}, uint16_t{0x0013}}) {
    for (uint16_t page = 0; page < 8; ++page)
      video(0x0200, static_cast<uint16_t>(page << 8), 0, 0x0A0B);
    // The bytes either side of the sixteen are not the cursors'.
    m.ram()[0x44F] = 0x55;
    for (uint32_t i = 0x460; i < 0x468; ++i)
      m.ram()[i] = 0x66;
    video(mode);
    for (uint16_t page = 0; page < 8; ++page)
      EXPECT_EQ(video(0x0300, static_cast<uint16_t>(page << 8)).dx, 0) << "page " << page;
    EXPECT_EQ(m.vga.cursorCell(), 0);
    EXPECT_EQ(m.ram()[0x44F], 0x55);
    for (uint32_t i = 0x460; i < 0x468; ++i)
      EXPECT_EQ(m.ram()[i], 0x66) << std::hex << i;
  }
}

TEST_F(BiosVideo, CursorReadGivesTheTextCursorsShape) {
  EXPECT_EQ(video(0x0300).cx, 0x0D0E) << "lines 13 and 14 of a 16-line cell";
  video(0x0013);
  EXPECT_EQ(video(0x0300, 0, 0x1234).cx, 0x0D0E);
}

TEST_F(BiosVideo, FunctionsItDoesNotHaveComeBackUnchanged) {
  // A function or subfunction this BIOS does not have leaves every register, the screen, the
  // font and the data area as they were.
  const uint16_t functions[] = {
      0x0100,  // cursor shape
      0x0500,  // select page
      0x0601,  // scroll up
      0x0E41,  // teletype output
      0x0F00,  // current mode
      0x1000,  // palette registers
      0x1100,  // user font without the height
      0x1104,  // the BIOS's own 8 x 16 font
      0x1114,  // the same with the height
      0x1130,  // font information
      0x1A00,  // display combination
      0xFF00,
  };
  m.write(0xB8000, 'Q');
  video(0x0200, 0x0000, 0, 0x0304);
  const std::vector<uint8_t> before(m.ram(), m.ram() + 0x500);
  const std::vector<uint8_t> font(m.vga.plane(2), m.vga.plane(2) + 0x10000);
  const uint64_t version = m.vga.version();
  for (uint16_t ax : functions) {
    SCOPED_TRACE(::testing::Message() << "AX " << std::hex << ax);
    CpuRegisters r;
    r.ax = ax;
    r.bx = 0x1000;
    r.cx = 256;
    r.dx = 0x0102;
    r.es = 0x600;
    r.bp = 0x10;
    r.flags = 0x0202;
    const CpuRegisters sent = r;
    m.raiseInterrupt(0x10, r);
    EXPECT_EQ(r.ax, sent.ax);
    EXPECT_EQ(r.bx, sent.bx);
    EXPECT_EQ(r.cx, sent.cx);
    EXPECT_EQ(r.dx, sent.dx);
    EXPECT_EQ(r.es, sent.es);
    EXPECT_EQ(r.bp, sent.bp);
    EXPECT_EQ(r.flags, sent.flags);
    EXPECT_EQ(m.vga.version(), version) << "nothing shown changed";
    EXPECT_EQ(std::vector<uint8_t>(m.vga.plane(2), m.vga.plane(2) + 0x10000), font);
    EXPECT_EQ(std::vector<uint8_t>(m.ram(), m.ram() + 0x500), before);
  }
  EXPECT_EQ(m.read(0xB8000), 'Q');
  EXPECT_EQ(m.vga.cursorCell(), 3 * 80 + 4);
}

TEST_F(BiosVideo, CursorIsTheCrtcsUnderlineAfterAModeSet) {
  clearScreen();
  video(0x0200, 0, 0, 0x0000);
  Frame f = m.renderFrame();
  EXPECT_EQ(dot(f, 0, 0, 0, 12), 0u);
  EXPECT_EQ(dot(f, 0, 0, 0, 13), 0xAAAAAAu);
  EXPECT_EQ(dot(f, 0, 0, 0, 14), 0xAAAAAAu);
  EXPECT_EQ(dot(f, 0, 0, 0, 15), 0u);
}

TEST_F(BiosVideo, HardwareCursorIsAnUnderlineInTheCellsForeground) {
  clearScreen();
  m.write(0xB8000 + (3 * 80 + 10) * 2 + 1, 0x0E);  // yellow on black
  video(0x0200, 0, 0, 0x030A);
  Frame f = m.renderFrame();
  ASSERT_TRUE(f.textMode);
  ASSERT_EQ(f.width, 720);
  ASSERT_EQ(f.height, 400);
  for (int x = 0; x < 9; ++x) {
    EXPECT_EQ(dot(f, 10, 3, x, 12), 0u);
    EXPECT_EQ(dot(f, 10, 3, x, 13), 0xFFFF55u);
    EXPECT_EQ(dot(f, 10, 3, x, 14), 0xFFFF55u);
    EXPECT_EQ(dot(f, 10, 3, x, 15), 0u);
  }
  EXPECT_EQ(dot(f, 11, 3, 0, 13), 0u) << "the next cell has no cursor";
}

TEST_F(BiosVideo, TextColoursComeThroughTheDacSoAFadeDarkensTheText) {
  clearScreen();
  m.write(0xB8000, 0xDB);  // a full block
  m.write(0xB8001, 0x1F);  // white on blue
  m.write(0xB8003, 0x1F);  // a blank, white on blue
  Frame f = m.renderFrame();
  EXPECT_EQ(dot(f, 0, 0, 0, 0), 0xFFFFFFu);
  EXPECT_EQ(dot(f, 1, 0, 0, 0), 0x0000AAu);
  // White is attribute colour 15, palette register 3Fh: DAC entry 63. Blue is entry 1.
  m.out(0x3C8, 63);
  for (int i = 0; i < 3; ++i)
    m.out(0x3C9, 10);
  f = m.renderFrame();
  EXPECT_EQ(dot(f, 0, 0, 0, 0), 0x282828u);
  m.out(0x3C8, 1);
  for (int i = 0; i < 3; ++i)
    m.out(0x3C9, 0);
  f = m.renderFrame();
  EXPECT_EQ(dot(f, 1, 0, 0, 0), 0u);
}

TEST_F(BiosVideo, TheSixteenTextColoursAfterAModeSet) {
  const uint32_t colours[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                                0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                                0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
  video(0x0003);
  for (uint32_t i = 0; i < 16; ++i) {
    m.write(0xB8000 + 2 * i, 0xDB);
    m.write(0xB8001 + 2 * i, static_cast<uint8_t>(i));
  }
  Frame f = m.renderFrame();
  for (int i = 0; i < 16; ++i)
    EXPECT_EQ(dot(f, i, 0, 3, 8), colours[i]) << "colour " << i;
}

TEST_F(BiosVideo, LineDrawingCharactersFillTheNinthDot) {
  // C0h to DFh repeat their eighth dot in the ninth; the others leave it background, even
  // where their eighth dot is lit (B2h, the dark shade; no glyph above DFh reaches it).
  struct Case {
    uint8_t character;
    bool joins;
  };
  const Case cases[] = {{0xC0, true}, {0xC4, true}, {0xDF, true}, {0xB2, false}};
  clearScreen();
  for (int column = 0; column < int(std::size(cases)); ++column)
    m.write(0xB8000 + 2 * column, cases[column].character);
  Frame f = m.renderFrame();
  for (int column = 0; column < int(std::size(cases)); ++column) {
    const Case c = cases[column];
    int eighthLit = 0;
    for (int line = 0; line < 16; ++line) {
      const uint32_t eighth = dot(f, column, 0, 7, line);
      eighthLit += eighth != 0;
      EXPECT_EQ(dot(f, column, 0, 8, line), c.joins ? eighth : 0u)
          << std::hex << int(c.character) << " line " << std::dec << line;
    }
    EXPECT_GT(eighthLit, 0) << std::hex << int(c.character) << ": no eighth dot to repeat";
  }
}

TEST_F(BiosVideo, TheNinthDotJoinsFromC0hToDFhAndNowhereElse) {
  // Characters either side of both ends of the range, drawn with a glyph whose upper half
  // lights the eighth dot alone and whose lower half the seventh: only the eighth is repeated.
  const uint8_t characters[] = {0xBF, 0xC0, 0xDF, 0xE0};
  for (size_t i = 0; i < 16; ++i)
    m.ram()[0x6000 + i] = i < 8 ? 0x01 : 0x02;
  clearScreen();
  for (int column = 0; column < 4; ++column) {
    CpuRegisters r;
    r.ax = 0x1110;
    r.bx = 0x1000;
    r.cx = 1;
    r.dx = characters[column];
    r.es = 0x600;
    m.raiseInterrupt(0x10, r);
    m.write(0xB8000 + 2 * column, characters[column]);
  }
  Frame f = m.renderFrame();
  for (int column = 0; column < 4; ++column) {
    const bool joins = characters[column] >= 0xC0 && characters[column] <= 0xDF;
    EXPECT_EQ(dot(f, column, 0, 7, 5), 0xAAAAAAu) << std::hex << int{characters[column]};
    EXPECT_EQ(dot(f, column, 0, 8, 5), joins ? 0xAAAAAAu : 0u)
        << std::hex << int{characters[column]};
    EXPECT_EQ(dot(f, column, 0, 6, 10), 0xAAAAAAu) << std::hex << int{characters[column]};
    EXPECT_EQ(dot(f, column, 0, 8, 10), 0u) << std::hex << int{characters[column]};
  }
}

TEST_F(BiosVideo, LinesBelowTheLastWholeRowShowColourZero) {
  // A 14-line font gives 28 rows, 392 lines: the last 8 of the 400 are colour 0, whatever the
  // cells above them hold.
  for (uint32_t i = 0; i < 28 * 160; i += 2) {
    m.write(0xB8000 + i, 0xDB);
    m.write(0xB8000 + i + 1, 0x1F);
  }
  CpuRegisters r;
  r.ax = 0x1110;
  r.bx = 0x0E00;
  r.cx = 0;
  m.raiseInterrupt(0x10, r);
  Frame f = m.renderFrame();
  ASSERT_EQ(f.height, 400);
  EXPECT_EQ(f.pixels[391 * 720 + 100], 0xFFFFFFu) << "the last line of row 27";
  for (int line = 392; line < 400; ++line)
    EXPECT_EQ(f.pixels[line * 720 + 100], 0u) << "line " << line;
}

TEST_F(BiosVideo, BlinkBitGivesEightBackgroundsOnly) {
  clearScreen();
  m.write(0xB8001, 0xF0);  // blinking black on light grey, the closing footer's last cell
  Frame f = m.renderFrame();
  EXPECT_EQ(dot(f, 0, 0, 0, 0), 0xAAAAAAu);
}
}  // namespace
