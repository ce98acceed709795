// DMA channel 1 as the sound card sees it: what the ports programmed, the bytes a device is
// given, and where the next request goes on from.
#include <gtest/gtest.h>

#include <vector>

#include "host/headless/headless_pc.h"

namespace {
// Channel 1 programmed the way a driver does it: mask, flip-flop, mode, address, page, count,
// unmask.
void programChannel1(Machine& m, uint32_t physical, uint16_t countMinusOne, uint8_t mode = 0x49) {
  m.out(0x0A, 0x05);
  m.out(0x0C, 0x00);
  m.out(0x0B, mode);
  m.out(0x02, static_cast<uint8_t>(physical));
  m.out(0x02, static_cast<uint8_t>(physical >> 8));
  m.out(0x83, static_cast<uint8_t>(physical >> 16));
  m.out(0x03, static_cast<uint8_t>(countMinusOne));
  m.out(0x03, static_cast<uint8_t>(countMinusOne >> 8));
  m.out(0x0A, 0x01);
}

std::vector<uint8_t> bytes(std::initializer_list<int> values) {
  std::vector<uint8_t> v;
  for (int value : values)
    v.push_back(static_cast<uint8_t>(value));
  return v;
}

class DmaChannel1 : public ::testing::Test {
 protected:
  HeadlessPc pc;
  Machine& m = pc.machine();
  DmaController& dma = m.dma;

  // Memory from physical onwards numbered first, first + 1, ...
  void number(uint32_t physical, uint32_t length, uint8_t first) {
    for (uint32_t i = 0; i < length; ++i)
      m.ram()[(physical + i) & 0xFFFFF] = static_cast<uint8_t>(first + i);
  }
};

TEST_F(DmaChannel1, GivesTheBlockAtPageAndAddress) {
  // The address's two bytes, the page, the count's two bytes: each lands in its own place.
  struct Case {
    uint32_t physical;
    uint16_t countMinusOne;
  };
  for (Case c : {Case{0x60008, 3}, Case{0x2350, 0}, Case{0x1ABCD, 0x0102}, Case{0xF0010, 0x00FF},
                 Case{0x30000, 0x0100}}) {
    SCOPED_TRACE(::testing::Message() << std::hex << c.physical << " count " << c.countMinusOne);
    number(c.physical, uint32_t{c.countMinusOne} + 1, 0x40);
    programChannel1(m, c.physical, c.countMinusOne);
    std::vector<uint8_t> got = dma.readForDevice(0x20000);
    ASSERT_EQ(got.size(), uint32_t{c.countMinusOne} + 1);
    for (uint32_t i = 0; i < got.size(); ++i)
      ASSERT_EQ(got[i], static_cast<uint8_t>(0x40 + i)) << "byte " << i;
  }
}

TEST_F(DmaChannel1, ThePageRegisterKeepsEightBitsOfWhichTwentyAddressLinesUseFour) {
  number(0x50000, 4, 0x50);
  programChannel1(m, 0x50000, 3);
  m.out(0x0A, 0x05);
  m.out(0x83, 0xF5);  // page F5h: bits 4 and up fall off the 20-bit bus
  m.out(0x0A, 0x01);
  EXPECT_EQ(dma.readForDevice(4), bytes({0x50, 0x51, 0x52, 0x53}));
}

TEST_F(DmaChannel1, OneFlipFlopServesAddressAndCount) {
  // A driver that leaves the flip-flop on the high byte gets its low bytes in the high halves.
  for (uint8_t high = 0; high < 3; ++high)
    number(0x30000 + high * 0x100u, 4, static_cast<uint8_t>(0xA0 + high * 0x10));
  m.out(0x0A, 0x05);
  m.out(0x0B, 0x49);
  m.out(0x83, 0x03);
  m.out(0x0C, 0x00);
  m.out(0x02, 0x00);  // low byte of the address; the flip-flop now points at the high byte
  m.out(0x02, 0x01);  // address 0100h
  m.out(0x03, 0x01);  // the count's LOW byte
  m.out(0x02, 0x02);  // the flip-flop is on the high byte: address 0200h
  m.out(0x0C, 0x00);  // cleared: the next byte is a low byte again
  m.out(0x03, 0x03);  // count 0003h: the high byte 00 as it was
  m.out(0x0A, 0x01);
  EXPECT_EQ(dma.readForDevice(100), bytes({0xC0, 0xC1, 0xC2, 0xC3}));
}

TEST_F(DmaChannel1, ClearingTheFlipFlopSendsTheNextByteLow) {
  // Cleared between the two bytes of the address: the second is a low byte again.
  m.ram()[0x30120] = 0x5A;
  m.ram()[0x32001] = 0xA5;
  m.out(0x0A, 0x05);
  m.out(0x0B, 0x49);
  m.out(0x83, 0x03);
  m.out(0x0C, 0x00);
  m.out(0x02, 0x10);  // low: 0010h
  m.out(0x0C, 0x00);
  m.out(0x02, 0x20);  // low again: 0020h; without the clear, high: 2010h
  m.out(0x02, 0x01);  // high: 0120h; without the clear, low: 2001h
  m.out(0x03, 0x00);
  m.out(0x03, 0x00);
  m.out(0x0A, 0x01);
  EXPECT_EQ(dma.readForDevice(1), bytes({0x5A}));
}

TEST_F(DmaChannel1, FlipFlopTogglesOnEveryByteWithoutAClear) {
  number(0x30000, 0x10, 0);
  m.out(0x0A, 0x05);
  m.out(0x0B, 0x49);
  m.out(0x83, 0x03);
  m.out(0x0C, 0x00);
  m.out(0x02, 0x08);  // address low
  m.out(0x02, 0x00);  // address high
  m.out(0x03, 0x01);  // count low
  m.out(0x03, 0x00);  // count high: two transfers from 30008h
  m.out(0x0A, 0x01);
  EXPECT_EQ(dma.readForDevice(10), bytes({0x08, 0x09}));
}

TEST_F(DmaChannel1, MaskAndModeOfOtherChannelsLeaveChannel1Alone) {
  number(0x1000, 10, 1);
  programChannel1(m, 0x1000, 9);
  m.out(0x0A, 0x06);  // mask channel 2
  m.out(0x0A, 0x04);  // mask channel 0
  m.out(0x0B, 0x4A);  // mode of channel 2: a write transfer
  m.out(0x0B, 0x44);  // mode of channel 0: a write transfer
  EXPECT_EQ(dma.readForDevice(10).size(), 10u);
}

TEST_F(DmaChannel1, AddressWrapsWithinItsPage) {
  // The page register does not count: after FFFFh the 8237 goes on at the start of the page.
  m.ram()[0x1FFFE] = 1;
  m.ram()[0x1FFFF] = 2;
  m.ram()[0x10000] = 3;
  m.ram()[0x20000] = 99;
  programChannel1(m, 0x1FFFE, 2);
  EXPECT_EQ(dma.readForDevice(3), bytes({1, 2, 3}));
}

TEST_F(DmaChannel1, StopsAtTerminalCountAndMasksItself) {
  number(0x30000, 16, 0x20);
  programChannel1(m, 0x30000, 4);  // five transfers
  EXPECT_EQ(dma.readForDevice(100), bytes({0x20, 0x21, 0x22, 0x23, 0x24}));
  EXPECT_TRUE(dma.readForDevice(1).empty()) << "masked at terminal count";
  m.out(0x0A, 0x01);  // unmasked again without new values: the count has wrapped to FFFFh
  std::vector<uint8_t> rest = dma.readForDevice(3);
  EXPECT_EQ(rest, bytes({0x25, 0x26, 0x27})) << "the address went on past the block";
}

TEST_F(DmaChannel1, APartTransferLeavesTheRestForTheNextRequest) {
  number(0x30000, 10, 0x60);
  programChannel1(m, 0x30000, 9);
  EXPECT_EQ(dma.readForDevice(4), bytes({0x60, 0x61, 0x62, 0x63}));
  EXPECT_EQ(dma.readForDevice(100), bytes({0x64, 0x65, 0x66, 0x67, 0x68, 0x69}));
  EXPECT_TRUE(dma.readForDevice(1).empty());
}

TEST_F(DmaChannel1, AFullCountIs65536Transfers) {
  // Count FFFFh: 65,536 bytes, the whole page from the address round to just below it.
  number(0x40000, 0x10000, 0);
  programChannel1(m, 0x40010, 0xFFFF);
  std::vector<uint8_t> got = dma.readForDevice(0x20000);
  ASSERT_EQ(got.size(), 0x10000u);
  EXPECT_EQ(got.front(), 0x10);
  EXPECT_EQ(got[0xFFEF], 0xFF);
  EXPECT_EQ(got[0xFFF0], 0x00) << "wrapped to the page's start";
  EXPECT_EQ(got.back(), 0x0F);
}

TEST_F(DmaChannel1, GivesNothingUnlessUnmaskedForSingleReadsCountingUp) {
  // Each row: a mode byte for channel 1, whether it is unmasked, and whether data moves.
  struct Case {
    const char* what;
    uint8_t mode;
    bool unmask;
    bool moves;
  };
  for (const Case& c :
       {Case{"single read", 0x49, true, true}, Case{"demand read", 0x09, true, true},
        Case{"block read", 0x89, true, true}, Case{"masked", 0x49, false, false},
        Case{"write transfer", 0x45, true, false}, Case{"verify", 0x41, true, false},
        Case{"illegal transfer kind", 0x4D, true, false},
        Case{"auto-initialised", 0x59, true, false}, Case{"counting down", 0x69, true, false}}) {
    SCOPED_TRACE(c.what);
    programChannel1(m, 0x30000, 9, c.mode);
    if (!c.unmask) m.out(0x0A, 0x05);
    EXPECT_EQ(dma.readForDevice(10).size(), c.moves ? 10u : 0u);
  }
}

TEST_F(DmaChannel1, StartsMasked) {
  // Mode, address, page and count written, the mask never: nothing moves until it is cleared.
  number(0x30000, 4, 0x70);
  m.out(0x0C, 0x00);
  m.out(0x0B, 0x49);
  m.out(0x02, 0x00);
  m.out(0x02, 0x00);
  m.out(0x83, 0x03);
  m.out(0x03, 0x03);
  m.out(0x03, 0x00);
  EXPECT_TRUE(dma.readForDevice(4).empty());
  m.out(0x0A, 0x01);
  EXPECT_EQ(dma.readForDevice(4), bytes({0x70, 0x71, 0x72, 0x73}));
}

TEST_F(DmaChannel1, ItsPortsReadAsTheOpenBus) {
  programChannel1(m, 0x2350, 0xBEEF);
  for (int port : {0x02, 0x03, 0x08, 0x0A, 0x0B, 0x0C, 0x0D, 0x83})
    EXPECT_EQ(m.in(static_cast<uint16_t>(port)), 0xFF) << std::hex << port;
  number(0x2350, 3, 7);
  EXPECT_EQ(dma.readForDevice(3), bytes({7, 8, 9})) << "reads left the flip-flop alone";
}
}  // namespace
