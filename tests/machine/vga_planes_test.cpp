// The planar access paths of the graphics controller: map mask, set/reset, the latches and bit
// mask, the write modes, the logical operations, and colour compare reads.
#include <gtest/gtest.h>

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

TEST_F(VgaPlanes, SetResetWritesEachPlanesColourBit) {
  m.outWord(0x3CE, 0x0F01);  // set/reset on for all planes
  m.outWord(0x3CE, 0x0500);  // colour 5: planes 0 and 2
  m.write(At, 0x00);         // the CPU's byte does not matter
  EXPECT_EQ(planeByte(0), 0xFF);
  EXPECT_EQ(planeByte(1), 0x00);
  EXPECT_EQ(planeByte(2), 0xFF);
  EXPECT_EQ(planeByte(3), 0x00);
}

TEST_F(VgaPlanes, BitMaskKeepsTheLatchedBits) {
  fill(0xF0, 0xF0, 0xF0, 0xF0);
  m.read(At);                // loads the latches
  m.outWord(0x3CE, 0x0F08);  // only the low four bits from the CPU
  m.write(At, 0x05);
  for (int p = 0; p < 4; ++p)
    EXPECT_EQ(planeByte(p), 0xF5);
}

TEST_F(VgaPlanes, WriteMode1CopiesTheLatches) {
  fill(1, 2, 3, 4, At);
  m.read(At);
  m.outWord(0x3CE, 0x0105);
  m.write(At + 1, 0xEE);
  for (int p = 0; p < 4; ++p)
    EXPECT_EQ(planeByte(p, At + 1), p + 1);
}

TEST_F(VgaPlanes, WriteMode2SpreadsTheColourOverThePlanes) {
  m.outWord(0x3CE, 0x0205);
  m.write(At, 0x09);  // colour 9: planes 0 and 3
  EXPECT_EQ(planeByte(0), 0xFF);
  EXPECT_EQ(planeByte(1), 0x00);
  EXPECT_EQ(planeByte(2), 0x00);
  EXPECT_EQ(planeByte(3), 0xFF);
}

TEST_F(VgaPlanes, LogicalOperationsCombineWithTheLatches) {
  struct Case {
    uint8_t rotate;  // data rotate register: operation in bits 3-4
    uint8_t expected;
  };
  for (Case c : {Case{0x00, 0x3C}, Case{0x08, 0x0C}, Case{0x10, 0xFC}, Case{0x18, 0xF0}}) {
    fill(0xCC, 0xCC, 0xCC, 0xCC);
    m.read(At);
    m.outWord(0x3CE, static_cast<uint16_t>(c.rotate << 8 | 0x03));
    m.write(At, 0x3C);
    EXPECT_EQ(planeByte(0), c.expected) << "operation " << (c.rotate >> 3);
  }
}

TEST_F(VgaPlanes, RotateTurnsTheCpuByteRight) {
  m.outWord(0x3CE, 0x0303);  // rotate by 3
  m.write(At, 0x81);
  EXPECT_EQ(planeByte(0), 0x30);
}

TEST_F(VgaPlanes, ColourCompareReadFindsThePixelsOfAColour) {
  // Pixels 0-3 colour 6 (planes 1, 2), pixels 4-7 colour 0.
  fill(0x00, 0xF0, 0xF0, 0x00);
  m.outWord(0x3CE, 0x0805);  // read mode 1
  m.outWord(0x3CE, 0x0602);  // compare with 6
  m.outWord(0x3CE, 0x0F07);  // all planes count
  EXPECT_EQ(m.read(At), 0xF0);
  m.outWord(0x3CE, 0x0002);
  EXPECT_EQ(m.read(At), 0x0F);
  m.outWord(0x3CE, 0x0007);  // no plane counts: everything matches
  EXPECT_EQ(m.read(At), 0xFF);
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
}  // namespace
