// The character font in plane 2: reading it at A000:0000 by the register values that switch
// plane 2 in, back to text access afterwards, a user font by INT 10h AX=1110h, and the BIOS's
// own font having every glyph the program shows.
#include "machine/vga_font.h"

#include <gtest/gtest.h>

#include <cstring>
#include <numeric>
#include <vector>

#include "host/headless/headless_pc.h"

namespace {
class PlaneTwo : public ::testing::Test {
 protected:
  HeadlessPc pc;
  Machine& m = pc.machine();

  void openPlaneTwo() {
    m.outWord(0x3C4, 0x0402);  // map mask: plane 2
    m.outWord(0x3C4, 0x0704);  // memory mode: sequential
    m.outWord(0x3CE, 0x0204);  // read map: plane 2
    m.outWord(0x3CE, 0x0005);  // mode: read 0, write 0, odd/even off
    m.outWord(0x3CE, 0x0006);  // miscellaneous: A000h for 128 KiB
  }
  void closePlaneTwo() {
    m.outWord(0x3C4, 0x0302);
    m.outWord(0x3C4, 0x0304);
    m.outWord(0x3CE, 0x0004);
    m.outWord(0x3CE, 0x1005);
    m.outWord(0x3CE, 0x0E06);
  }
  std::vector<uint8_t> readGlyph(int character) {
    std::vector<uint8_t> lines(16);
    for (int line = 0; line < 16; ++line)
      lines[line] = m.read(0xA0000 + static_cast<uint32_t>(character * 32 + line));
    return lines;
  }
  static std::vector<uint8_t> biosGlyph(int character) {
    return {BiosFont8x16 + character * 16, BiosFont8x16 + character * 16 + 16};
  }
};

TEST_F(PlaneTwo, WordWritesReachIndexThenData) {
  // Map mask 04h: the even byte reaches plane 2 only (turned round, it would be index 04h, the
  // memory mode, given the text mode's own 02h, and the byte would land in plane 0).
  m.outWord(0x3C4, 0x0402);
  m.write(0xB8000, 'Z');
  EXPECT_EQ(m.vga.plane(0)[0], 0x20);
  EXPECT_EQ(m.vga.plane(2)[0], 'Z');
  // Memory map 0: A000h answers (turned round, index 00h would take it and nothing would).
  m.outWord(0x3CE, 0x0006);
  EXPECT_NE(m.read(0xA0000), 0xFF);
}

TEST_F(PlaneTwo, FontReadsAtA000WhenPlaneTwoIsSwitchedIn) {
  for (int character : {0, int{'A'}, int{'g'}, 0xB3, 0xFF}) {
    openPlaneTwo();
    EXPECT_EQ(readGlyph(character), biosGlyph(character)) << "character " << character;
    closePlaneTwo();
  }
}

TEST_F(PlaneTwo, TextAccessIsBackAfterTheFixedTextValues) {
  m.write(0xB8000, 'Z');
  m.write(0xB8001, 0x1E);
  openPlaneTwo();
  readGlyph('Z');
  closePlaneTwo();
  EXPECT_EQ(m.read(0xB8000), 'Z');
  EXPECT_EQ(m.read(0xB8001), 0x1E);
  m.write(0xB8002, 'Y');
  m.write(0xB8003, 0x2F);
  std::vector<uint8_t> c(4000);
  m.vga.copyTextCells(c.data());
  EXPECT_EQ(c[2], 'Y');
  EXPECT_EQ(c[3], 0x2F);
  // Text writes did not reach the font.
  openPlaneTwo();
  EXPECT_EQ(readGlyph('Z'), biosGlyph('Z'));
}

TEST_F(PlaneTwo, WritesWhilePlaneTwoIsSwitchedInReachOnlyPlaneTwo) {
  openPlaneTwo();
  m.write(0xA0000 + 'A' * 32, 0xAA);  // writes go to plane 2 only
  closePlaneTwo();
  EXPECT_EQ(m.vga.plane(2)['A' * 32], 0xAA);
  EXPECT_EQ(m.vga.plane(0)['A' * 32], 0x20) << "planes 0 and 1 kept their blanks";
}

TEST_F(PlaneTwo, UserFontLoadsThroughTheVideoService) {
  std::vector<uint8_t> font(256 * 16);
  std::iota(font.begin(), font.end(), uint8_t{0});
  const uint32_t at = 0x600 * 16 + 0x100;  // somewhere in the data segment
  for (size_t i = 0; i < font.size(); ++i)
    m.ram()[at + i] = font[i];
  CpuRegisters r;
  r.ax = 0x1110;
  r.bx = 0x1000;  // 16 bytes a character, block 0
  r.cx = 256;
  r.dx = 0;
  r.es = 0x600;
  r.bp = 0x100;
  m.raiseInterrupt(0x10, r);
  openPlaneTwo();
  for (int character : {0, 1, int{'A'}, 255})
    EXPECT_EQ(readGlyph(character), std::vector<uint8_t>(font.begin() + character * 16,
                                                         font.begin() + character * 16 + 16));
  // The other half of each 32-byte slot is cleared.
  EXPECT_EQ(m.read(0xA0000 + 'A' * 32 + 16), 0);
}

TEST_F(PlaneTwo, UserFontSetsTheCharacterHeightInTextModeOnly) {
  // The CRT controller's maximum scan line holds 1 to 32 lines; a height it cannot hold, and
  // any height in mode 13h, leaves the mode's 16 alone.
  struct Case {
    uint16_t mode;
    uint8_t height;
    int characterHeight;
  };
  for (Case c : {Case{0x03, 16, 16}, Case{0x03, 8, 8}, Case{0x03, 14, 14}, Case{0x03, 1, 1},
                 Case{0x03, 32, 32}, Case{0x03, 0, 16}, Case{0x03, 33, 16}, Case{0x13, 8, 16}}) {
    CpuRegisters mode;
    mode.ax = c.mode;
    m.raiseInterrupt(0x10, mode);
    CpuRegisters r;
    r.ax = 0x1110;
    r.bx = static_cast<uint16_t>(c.height << 8);
    r.cx = 1;
    r.dx = 'A';
    r.es = 0x600;
    m.raiseInterrupt(0x10, r);
    EXPECT_EQ(m.vga.characterHeight(), c.characterHeight)
        << "mode " << c.mode << " height " << int{c.height};
  }
}

TEST_F(PlaneTwo, UserFontGoesIntoTheBlockItNames) {
  // Blocks 0 to 3 at 16 KiB steps of plane 2, 4 to 7 8 KiB above them; only the block's low
  // three bits count.
  struct Case {
    uint8_t block;
    uint32_t offset;
  };
  m.ram()[0x6000] = 0x81;
  for (Case c : {Case{0, 0x0000}, Case{1, 0x4000}, Case{2, 0x8000}, Case{3, 0xC000},
                 Case{4, 0x2000}, Case{5, 0x6000}, Case{7, 0xE000}, Case{9, 0x4000}}) {
    CpuRegisters r;
    r.ax = 0x1110;
    r.bx = static_cast<uint16_t>(0x0100 | c.block);  // one byte a character
    r.cx = 1;
    r.dx = 'C';
    r.es = 0x600;
    m.raiseInterrupt(0x10, r);
    EXPECT_EQ(m.vga.plane(2)[c.offset + 'C' * 32], 0x81) << "block " << int{c.block};
    EXPECT_EQ(m.vga.plane(2)[c.offset + 'C' * 32 + 1], 0) << "line 1 past the height: cleared";
  }
}

TEST_F(PlaneTwo, UserFontCanReplaceAFewCharacters) {
  std::vector<uint8_t> glyph(16, 0xFF);
  const uint32_t at = 0x600 * 16;
  for (size_t i = 0; i < glyph.size(); ++i)
    m.ram()[at + i] = glyph[i];
  CpuRegisters r;
  r.ax = 0x1110;
  r.bx = 0x1000;
  r.cx = 1;
  r.dx = 'B';
  r.es = 0x600;
  m.raiseInterrupt(0x10, r);
  openPlaneTwo();
  EXPECT_EQ(readGlyph('B'), glyph);
  EXPECT_EQ(readGlyph('A'), biosGlyph('A'));
  EXPECT_EQ(readGlyph('C'), biosGlyph('C'));
}

TEST_F(PlaneTwo, TheScreenIsDrawnWithTheFontInPlaneTwo) {
  m.write(0xB8000, 'A');
  Frame before = m.renderFrame();
  std::vector<uint8_t> solid(16, 0xFF);
  for (size_t i = 0; i < solid.size(); ++i)
    m.ram()[0x6000 + i] = solid[i];
  CpuRegisters r;
  r.ax = 0x1110;
  r.bx = 0x1000;
  r.cx = 1;
  r.dx = 'A';
  r.es = 0x600;
  m.raiseInterrupt(0x10, r);
  Frame after = m.renderFrame();
  EXPECT_NE(before.pixels[0], after.pixels[0]) << "the top-left dot of a solid A is lit";
  for (int line = 0; line < 16; ++line)
    for (int dot = 0; dot < 8; ++dot)
      EXPECT_EQ(after.pixels[line * 720 + dot], 0xAAAAAAu);
}

TEST_F(PlaneTwo, AUsersFontSurvivesAGraphicsModeBySavingAndLoadingIt) {
  // The user had a font of their own; mode 13h wipes plane 2 and mode 3 brings the BIOS font.
  std::vector<uint8_t> users(256 * 16);
  for (size_t i = 0; i < users.size(); ++i)
    users[i] = static_cast<uint8_t>(i * 37 + 11);
  for (size_t i = 0; i < users.size(); ++i)
    m.ram()[0x6000 + i] = users[i];
  CpuRegisters load;
  load.ax = 0x1110;
  load.bx = 0x1000;
  load.cx = 256;
  load.es = 0x600;
  m.raiseInterrupt(0x10, load);
  std::vector<uint8_t> saved;
  for (int character = 0; character < 256; ++character) {
    m.setInterruptsEnabled(false);
    openPlaneTwo();
    auto glyph = readGlyph(character);
    closePlaneTwo();
    m.setInterruptsEnabled(true);
    saved.insert(saved.end(), glyph.begin(), glyph.end());
  }
  EXPECT_EQ(saved, users);
  CpuRegisters mode;
  mode.ax = 0x0013;
  m.raiseInterrupt(0x10, mode);
  mode.ax = 0x0003;
  m.raiseInterrupt(0x10, mode);
  EXPECT_EQ(m.vga.plane(2)['A' * 32], BiosFont8x16['A' * 16]);
  for (size_t i = 0; i < saved.size(); ++i)
    m.ram()[0x7000 + i] = saved[i];
  load.es = 0x700;
  m.raiseInterrupt(0x10, load);
  for (int character = 0; character < 256; ++character)
    for (int line = 0; line < 16; ++line)
      ASSERT_EQ(m.vga.plane(2)[character * 32 + line], users[character * 16 + line]);
}

// Every glyph the program writes must show something: printable ASCII, the separator 0xB3,
// and the two glyphs the font had no drawing for.
TEST(BiosFont, EveryGlyphTheProgramShowsHasDots) {
  std::vector<int> shown = {0x07, 0x0E, 0xB3};
  for (int c = 0x21; c < 0x7F; ++c)
    shown.push_back(c);
  for (int c : shown) {
    int dots = 0;
    for (int line = 0; line < 16; ++line)
      dots += __builtin_popcount(BiosFont8x16[c * 16 + line]);
    EXPECT_GT(dots, 0) << "glyph " << c;
  }
}

TEST(BiosFont, BlanksAreBlankAndTheSeparatorIsAFullHeightLine) {
  for (int c : {0x00, 0x20}) {
    for (int line = 0; line < 16; ++line)
      EXPECT_EQ(BiosFont8x16[c * 16 + line], 0) << c;
  }
  // 0xB3 is one column lit on every line, so separators on successive rows join.
  uint8_t column = BiosFont8x16[0xB3 * 16];
  EXPECT_EQ(__builtin_popcount(column), 1);
  for (int line = 0; line < 16; ++line)
    EXPECT_EQ(BiosFont8x16[0xB3 * 16 + line], column);
}

TEST(BiosFont, GlyphsAreDistinct) {
  // A table that lost its glyphs (all one shape) would still pass a dot count.
  for (int a = 0x21; a < 0x7F; ++a)
    for (int b = a + 1; b < 0x7F; ++b)
      EXPECT_NE(0, std::memcmp(BiosFont8x16 + a * 16, BiosFont8x16 + b * 16, 16)) << a << " " << b;
}
}  // namespace
