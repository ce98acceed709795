// The DAC's three ports: the write and read indexes and the move to the next entry after the
// third component.
#include <gtest/gtest.h>

#include "host/headless/headless_pc.h"
#include "support/video_bios.h"

namespace {
class VgaDac : public ::testing::Test {
 protected:
  HeadlessPc pc;
  Machine& m = pc.machine();

  // After the third component the write index stands at the next entry, ready for red.
  void writeEntry(uint8_t index, uint8_t r, uint8_t g, uint8_t b) {
    m.out(0x3C8, index);
    m.out(0x3C9, r);
    m.out(0x3C9, g);
    m.out(0x3C9, b);
  }
  // Looks at the DAC's table directly, three bytes an entry (entry 9 is bytes 27 to 29), so a
  // check does not move the port indexes.
  std::array<uint8_t, 3> entry(int index) {
    const auto& dac = m.vga.dac();
    return {dac[3 * index], dac[3 * index + 1], dac[3 * index + 2]};
  }
};

TEST_F(VgaDac, WritesTakeEffectAfterTheThirdComponentOnly) {
  const auto before = entry(9);
  writeEntry(5, 1, 2, 3);
  m.out(0x3C8, 9);
  m.out(0x3C9, 40);
  m.out(0x3C9, 41);
  EXPECT_EQ(entry(5), (std::array<uint8_t, 3>{1, 2, 3}));
  EXPECT_EQ(entry(9), before) << "two components written: entry unchanged";
  m.out(0x3C9, 42);
  EXPECT_EQ(entry(9), (std::array<uint8_t, 3>{40, 41, 42}));
}

TEST_F(VgaDac, WriteIndexMovesOnAfterEachEntryAndWrapsAt255) {
  m.out(0x3C8, 254);
  // Nine components with the index set once fill entries 254, 255 and 0, which leaves the index at
  // 1.
  for (int v : {10, 11, 12, 20, 21, 22, 30, 31, 32})
    m.out(0x3C9, static_cast<uint8_t>(v));
  EXPECT_EQ(entry(254), (std::array<uint8_t, 3>{10, 11, 12}));
  EXPECT_EQ(entry(255), (std::array<uint8_t, 3>{20, 21, 22}));
  EXPECT_EQ(entry(0), (std::array<uint8_t, 3>{30, 31, 32}));
  m.out(0x3C9, 40);
  m.out(0x3C9, 41);
  m.out(0x3C9, 42);
  EXPECT_EQ(entry(1), (std::array<uint8_t, 3>{40, 41, 42})) << "and goes on from 0";
}

TEST_F(VgaDac, ComponentsKeepSixBits) {
  // The top two bits are dropped, not clamped: FFh becomes 3Fh, but 40h becomes 0.
  writeEntry(7, 0xFF, 0x40, 0x3F);
  EXPECT_EQ(entry(7), (std::array<uint8_t, 3>{0x3F, 0x00, 0x3F}));
}

TEST_F(VgaDac, ReadIndexGivesThreeComponentsThenTheNextEntry) {
  writeEntry(100, 1, 2, 3);
  writeEntry(101, 4, 5, 6);
  m.out(0x3C7, 100);
  std::vector<uint8_t> read;
  // The index is set once, so the fourth read has to come from entry 101.
  for (int i = 0; i < 6; ++i)
    read.push_back(m.in(0x3C9));
  EXPECT_EQ(read, (std::vector<uint8_t>{1, 2, 3, 4, 5, 6}));
}

TEST_F(VgaDac, NewIndexRestartsAtRed) {
  writeEntry(3, 7, 8, 9);
  m.out(0x3C7, 3);
  EXPECT_EQ(m.in(0x3C9), 7);
  m.out(0x3C7, 3);  // a new read index in the middle of an entry
  EXPECT_EQ(m.in(0x3C9), 7);
  m.out(0x3C8, 3);
  // This red value is left pending; if it were kept, entry 4 would come out as 1, 20, 21.
  m.out(0x3C9, 1);
  m.out(0x3C8, 4);  // a new write index forgets the component already given
  m.out(0x3C9, 20);
  m.out(0x3C9, 21);
  m.out(0x3C9, 22);
  EXPECT_EQ(entry(3), (std::array<uint8_t, 3>{7, 8, 9}));
  EXPECT_EQ(entry(4), (std::array<uint8_t, 3>{20, 21, 22}));
}

TEST_F(VgaDac, ReadingAndWritingKeepSeparateIndexes) {
  writeEntry(10, 1, 1, 1);
  writeEntry(11, 2, 2, 2);
  m.out(0x3C7, 10);
  m.out(0x3C8, 20);
  // One component of entry 10 is taken before the writes, so the position within the entry must
  // survive them as well as the index.
  EXPECT_EQ(m.in(0x3C9), 1);
  m.out(0x3C9, 5);
  m.out(0x3C9, 6);
  m.out(0x3C9, 7);
  EXPECT_EQ(m.in(0x3C9), 1);
  EXPECT_EQ(m.in(0x3C9), 1);
  EXPECT_EQ(m.in(0x3C9), 2) << "the read index went on to 11 regardless of the writes";
  EXPECT_EQ(entry(20), (std::array<uint8_t, 3>{5, 6, 7}));
}
TEST_F(VgaDac, EveryEntryColoursItsPixelsInMode13h) {
  // Entry 0 too: the cleared screen and the fades' black are index 0 through the DAC like any
  // other. The six bits widen to eight with 63 as full brightness.
  videoBios(m, 0x0013);
  struct Case {
    uint8_t index, r, g, b;
    uint32_t rgb;
  };
  // The expected bytes are v * 4 + v / 16 in whole numbers: 63 gives FFh, 32 gives 82h, 31 gives
  // 7Dh and 1 gives 04h.
  const Case cases[] = {{0, 63, 0, 32, 0xFF0082},
                        {1, 0, 63, 1, 0x00FF04},
                        {128, 32, 31, 62, 0x827DFB},
                        {255, 1, 2, 63, 0x0408FF}};
  uint32_t offset = 100;
  for (Case c : cases) {
    writeEntry(c.index, c.r, c.g, c.b);
    m.write(0xA0000 + offset, c.index);
    // At 320 pixels a row, 321 is one row down and one column right, so the four entries land on
    // separate rows.
    offset += 321;
  }
  const Frame frame = m.renderFrame();
  ASSERT_FALSE(frame.textMode);
  offset = 100;
  for (Case c : cases) {
    EXPECT_EQ(frame.pixels[offset], c.rgb) << "entry " << int(c.index);
    offset += 321;
  }
  // 199 * 320 + 319 is the bottom right corner; entry 255 keeps its colour from the loop.
  m.write(0xA0000 + 63999, 255);
  EXPECT_EQ(m.renderFrame().pixels[63999], 0x0408FFu) << "the last pixel too";
  EXPECT_EQ(frame.pixels[0], 0xFF0082u) << "the cleared screen shows entry 0";
}
}  // namespace
