// The planar access paths the game uses: the map mask, the read map and chain 4. Writes go to
// the planes as the CPU gave them, whatever the registers the game leaves alone hold.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "host/headless/headless_pc.h"
#include "support/video_bios.h"

namespace {
class VgaPlanes : public ::testing::Test {
 protected:
  HeadlessPc pc;
  Machine& m = pc.machine();
  static constexpr uint32_t At = 0xA0000 + 100;

  void SetUp() override {
    videoBios(m, 0x0013);
    // Planar: chain 4 off, sequential addressing, A000h for 64 KiB, all planes writable.
    m.outWord(0x3C4, 0x0604);
    m.outWord(0x3C4, 0x0F02);
    m.outWord(0x3CE, 0x0005);
    m.outWord(0x3CE, 0x0506);
  }
  uint8_t planeByte(int plane, uint32_t linear = At) {
    return m.vga.plane(plane)[linear - 0xA0000];
  }
  void fill(uint8_t p0, uint8_t p1, uint8_t p2, uint8_t p3, uint32_t linear = At) {
    const uint8_t values[4] = {p0, p1, p2, p3};
    for (int p = 0; p < 4; ++p) {
      m.outWord(0x3C4, static_cast<uint16_t>((1 << p) << 8 | 0x02));
      m.write(linear, values[p]);
    }
    m.outWord(0x3C4, 0x0F02);
  }
};

TEST_F(VgaPlanes, MapMaskPicksThePlanesAWriteReaches) {
  fill(0, 0, 0, 0);
  m.outWord(0x3C4, 0x0A02);  // planes 1 and 3
  m.write(At, 0x5A);
  EXPECT_EQ(planeByte(0), 0);
  EXPECT_EQ(planeByte(1), 0x5A);
  EXPECT_EQ(planeByte(2), 0);
  EXPECT_EQ(planeByte(3), 0x5A);
}

TEST_F(VgaPlanes, ReadMapPicksThePlaneARead) {
  fill(0x10, 0x11, 0x12, 0x13);
  for (uint8_t p = 0; p < 4; ++p) {
    m.outWord(0x3CE, static_cast<uint16_t>(p << 8 | 0x04));
    EXPECT_EQ(m.read(At), 0x10 + p);
  }
}

TEST_F(VgaPlanes, WritesIgnoreTheRegistersTheGameLeavesAlone) {
  // Set/reset, its enable, rotation and operation, the bit mask, a write mode other than 0: a
  // card of the game's own has none of them, and the CPU's byte lands as it is.
  fill(0xCC, 0xCC, 0xCC, 0xCC);
  m.read(At);
  const uint16_t words[] = {0x0F00, 0x0F01, 0x1B03, 0x0F08, 0x0305};
  for (uint16_t word : words)
    m.outWord(0x3CE, word);
  m.write(At, 0x3C);
  for (int p = 0; p < 4; ++p)
    EXPECT_EQ(planeByte(p), 0x3C) << "plane " << p;
}

TEST_F(VgaPlanes, OnlyTheMemoryMapsTheGameChoosesAnswer) {
  // Graphics register 6: A000h for 128 KiB, A000h for 64 KiB, B800h for 32 KiB; the
  // monochrome window at B000h is not wired.
  struct Case {
    uint16_t word;
    uint32_t answers, silent;  // silent 0: the whole window answers
  };
  for (Case c : {Case{0x0006, 0xBFFFF, 0}, Case{0x0406, 0xAFFFF, 0xB0000},
                 Case{0x0C06, 0xB8000, 0xB7FFF}, Case{0x0C06, 0xBFFFF, 0xA0000}}) {
    m.outWord(0x3CE, c.word);
    m.write(c.answers, 0x42);
    EXPECT_EQ(m.read(c.answers), 0x42) << std::hex << c.word << " at " << c.answers;
    if (c.silent != 0) {
      EXPECT_EQ(m.read(c.silent), 0xFF) << std::hex << c.word << " at " << c.silent;
    }
  }
  m.outWord(0x3CE, 0x0806);
  m.write(0xB0000, 0x42);
  EXPECT_EQ(m.read(0xB0000), 0xFF);
  EXPECT_EQ(m.read(0xA0000), 0xFF);
}

TEST_F(VgaPlanes, Chain4SpreadsConsecutiveBytesOverThePlanes) {
  m.outWord(0x3C4, 0x0E04);
  for (uint8_t i = 0; i < 8; ++i)
    m.write(0xA0000 + i, static_cast<uint8_t>(0x40 + i));
  for (int i = 0; i < 8; ++i)
    EXPECT_EQ(m.vga.plane(i & 3)[i >> 2], 0x40 + i);
  for (uint8_t i = 0; i < 8; ++i)
    EXPECT_EQ(m.read(0xA0000 + i), 0x40 + i);
}

TEST_F(VgaPlanes, MapMaskBitsAboveTheFourPlanesReachNothing) {
  const auto dac = m.vga.dac();
  m.outWord(0x3C4, 0xFF02);
  m.write(At, 0x77);
  for (int p = 0; p < 4; ++p)
    EXPECT_EQ(planeByte(p), 0x77) << "plane " << p;
  EXPECT_EQ(m.vga.dac(), dac) << "no fifth plane";
}

TEST_F(VgaPlanes, ChainFourAndOddEvenReadThePlaneTheAddressPicks) {
  // The read map counts only for plain access; with chain 4 or odd/even the address decides.
  m.outWord(0x3C4, 0x0E04);  // chain 4
  for (uint8_t i = 0; i < 4; ++i)
    m.write(0xA0000 + i, static_cast<uint8_t>(0x60 + i));
  for (uint8_t map = 0; map < 4; ++map) {
    m.outWord(0x3CE, static_cast<uint16_t>(map << 8 | 0x04));
    for (uint8_t i = 0; i < 4; ++i)
      EXPECT_EQ(m.read(0xA0000 + i), 0x60 + i) << "chain 4, read map " << int{map};
  }
  videoBios(m, 0x0003);
  m.write(0xB8000, 'E');
  m.write(0xB8001, 0x1E);
  for (uint8_t map = 0; map < 4; ++map) {
    m.outWord(0x3CE, static_cast<uint16_t>(map << 8 | 0x04));
    EXPECT_EQ(m.read(0xB8000), 'E') << "odd/even, read map " << int{map};
    EXPECT_EQ(m.read(0xB8001), 0x1E) << "odd/even, read map " << int{map};
  }
}

TEST_F(VgaPlanes, OddEvenSendsEvenBytesToPlanesZeroAndTwoAndOddOnesToOneAndThree) {
  videoBios(m, 0x0003);
  struct Case {
    uint8_t mapMask;
    uint32_t linear;
    std::array<bool, 4> reached;
  };
  const Case cases[] = {{0x0F, 0xB8010, {true, false, true, false}},
                        {0x0F, 0xB8021, {false, true, false, true}},
                        {0x03, 0xB8030, {true, false, false, false}},
                        {0x03, 0xB8041, {false, true, false, false}}};
  for (const Case& c : cases) {
    m.outWord(0x3C4, static_cast<uint16_t>(c.mapMask << 8 | 0x02));
    const uint32_t offset = c.linear - 0xB8000;
    std::array<uint8_t, 4> before{};
    for (int p = 0; p < 4; ++p)
      before[p] = m.vga.plane(p)[offset];
    m.write(c.linear, 0xA5);
    for (int p = 0; p < 4; ++p)
      EXPECT_EQ(m.vga.plane(p)[offset], c.reached[p] ? 0xA5 : before[p])
          << "mask " << int{c.mapMask} << " at " << std::hex << c.linear << " plane " << p;
  }
}

TEST_F(VgaPlanes, ScreenCopiesFillExactlyTheirBytes) {
  std::vector<uint8_t> pixels(64000 + 1, 0xEE);
  m.vga.copyPixels(pixels.data());
  EXPECT_EQ(pixels.back(), 0xEE);
  videoBios(m, 0x0003);
  std::vector<uint8_t> cells(4000 + 1, 0xEE);
  m.vga.copyTextCells(cells.data());
  EXPECT_EQ(cells[0], 0x20);
  EXPECT_EQ(cells[3999], 0x07);
  EXPECT_EQ(cells.back(), 0xEE);
}
}  // namespace
