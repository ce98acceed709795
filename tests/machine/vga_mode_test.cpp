// The BIOS mode sets (INT 10h AH=00h) and what they leave behind: cleared memory, the text
// colours, the font in plane 2, the cursor at home; mode 13h's linear memory at A000:0000.
#include <gtest/gtest.h>

#include <vector>

#include "host/headless/headless_pc.h"
#include "machine/vga_font.h"
#include "machine/vga_palette.h"
#include "support/video_bios.h"

namespace {
class VgaMode : public ::testing::Test {
 protected:
  HeadlessPc pc;
  Machine& m = pc.machine();

  void video(uint16_t ax, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0) {
    videoBios(m, ax, bx, cx, dx);
  }
  std::vector<uint8_t> pixels() {
    std::vector<uint8_t> p(64000);
    m.vga.copyPixels(p.data());
    return p;
  }
  std::vector<uint8_t> cells() {
    std::vector<uint8_t> c(4000);
    m.vga.copyTextCells(c.data());
    return c;
  }
  void scribbleOnTheDac() {
    m.out(0x3C8, 0);
    for (int i = 0; i < 768; ++i)
      m.out(0x3C9, 33);
  }
};

TEST_F(VgaMode, ThePcStartsInColourTextMode3) {
  EXPECT_EQ(m.vga.mode(), 0x03);
  EXPECT_TRUE(m.vga.textMode());
  EXPECT_EQ(m.vga.dac(), defaultTextPalette());
}

TEST_F(VgaMode, Mode13hGivesLinearMemoryAtA000) {
  video(0x0013);
  EXPECT_EQ(m.vga.mode(), 0x13);
  m.write(0xA0000, 1);
  m.write(0xA0000 + 319, 2);
  m.write(0xA0000 + 320, 3);
  m.write(0xA0000 + 63999, 4);
  auto p = pixels();
  EXPECT_EQ(p[0], 1);
  EXPECT_EQ(p[319], 2);
  EXPECT_EQ(p[320], 3);
  EXPECT_EQ(p[63999], 4);
  EXPECT_EQ(m.read(0xA0000 + 320), 3);
  EXPECT_EQ(m.read(0xA0000 + 63999), 4);
  // The screen is a frame of 320 x 200 looked up in the DAC.
  Frame f = m.renderFrame();
  ASSERT_EQ(f.width, 320);
  ASSERT_EQ(f.height, 200);
  EXPECT_FALSE(f.textMode);
}

TEST_F(VgaMode, Mode13hClearsMemoryAndLeavesTheColoursToTheGame) {
  video(0x0013);
  for (uint32_t i = 0; i < 64000; i += 997)
    m.write(0xA0000 + i, 0x5A);
  scribbleOnTheDac();
  const auto dac = m.vga.dac();
  video(0x0013);
  auto p = pixels();
  EXPECT_EQ(std::count(p.begin(), p.end(), 0), 64000);
  EXPECT_EQ(m.vga.dac(), dac) << "the game writes its own colours before it shows a picture";
}

TEST_F(VgaMode, Mode3ClearsTheTextScreenLoadsColoursFontAndHomesTheCursor) {
  video(0x0013);
  scribbleOnTheDac();
  video(0x0003);
  EXPECT_EQ(m.vga.mode(), 0x03);
  EXPECT_TRUE(m.vga.textMode());
  auto c = cells();
  for (int i = 0; i < 4000; i += 2) {
    ASSERT_EQ(c[i], 0x20) << "cell " << i / 2;
    ASSERT_EQ(c[i + 1], 0x07) << "cell " << i / 2;
  }
  EXPECT_EQ(m.read(0xB8000), 0x20);
  EXPECT_EQ(m.read(0xB8001), 0x07);
  EXPECT_EQ(m.read(0xB8000 + 0x7FFE), 0x20) << "the last cell of the 32 KiB too";
  EXPECT_EQ(m.read(0xB8000 + 0x7FFF), 0x07) << "the last cell of the 32 KiB too";
  EXPECT_EQ(m.vga.dac(), defaultTextPalette());
  // The mode 13h clear wiped plane 2; mode 3 put the BIOS font back, 32 bytes a character.
  const uint8_t* font = m.vga.plane(2);
  for (int ch : {int{'A'}, int{'z'}, 0xB3, 0xDB})
    for (int line = 0; line < 16; ++line)
      ASSERT_EQ(font[ch * 32 + line], BiosFont8x16[ch * 16 + line]) << ch << " line " << line;
  EXPECT_EQ(m.vga.cursorCell(), 0);
  CpuRegisters r;
  r.ax = 0x0300;
  m.raiseInterrupt(0x10, r);
  EXPECT_EQ(r.dx, 0) << "the BIOS cursor of page 0 at row 0, column 0";
}

TEST_F(VgaMode, ModesTheCardDoesNotKnowChangeNothing) {
  // Only 03h and 13h: a mode number with bit 7 set (keep the memory) is one it does not know.
  for (int ax : {0x0012, 0x0001, 0x0007, 0x0083, 0x0093, 0x00FF}) {
    for (int from : {0x03, 0x13}) {
      video(static_cast<uint16_t>(from));
      const uint32_t at = from == 0x03 ? 0xB8000 : 0xA0000;
      m.write(at, 'Q');
      m.out(0x3C8, 5);
      m.out(0x3C9, 1);
      m.out(0x3C9, 2);
      m.out(0x3C9, 3);
      const auto dac = m.vga.dac();
      const uint64_t version = m.vga.version();
      video(static_cast<uint16_t>(ax));
      EXPECT_EQ(m.vga.mode(), from) << std::hex << ax << " from " << from;
      EXPECT_EQ(m.read(at), 'Q') << std::hex << ax << " from " << from;
      EXPECT_EQ(m.vga.dac(), dac) << std::hex << ax << " from " << from;
      EXPECT_EQ(m.vga.version(), version) << std::hex << ax << " from " << from;
    }
  }
}

TEST_F(VgaMode, TextMemoryIsNotReachableInMode13hNorVideoMemoryInText) {
  // Mode 3 maps the planes at B800h for 32 KiB; mode 13h at A000h for 64 KiB.
  m.write(0xA0000, 0x11);
  EXPECT_EQ(m.read(0xA0000), 0xFF);
  video(0x0013);
  m.write(0xB8000, 0x22);
  EXPECT_EQ(m.read(0xB8000), 0xFF);
  EXPECT_EQ(pixels()[0], 0);
}

}  // namespace
