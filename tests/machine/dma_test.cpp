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

class DmaChannel1 : public ::testing::Test {
 protected:
  HeadlessPc pc;
  Machine& m = pc.machine();
  DmaController& dma = m.dma;
};

TEST_F(DmaChannel1, TakesAddressPageAndCountAsProgrammed) {
  programChannel1(m, 0x60008, 0x1233);
  const auto& c = dma.channel1();
  EXPECT_FALSE(c.masked);
  EXPECT_EQ(c.mode, 0x49);
  EXPECT_EQ(c.address, 0x0008);
  EXPECT_EQ(c.page, 6);
  EXPECT_EQ(c.count, 0x1233);
}

TEST_F(DmaChannel1, ReadsBackAddressAndCountLowByteFirst) {
  programChannel1(m, 0x2350, 0xBEEF);
  m.out(0x0C, 0x00);
  EXPECT_EQ(m.in(0x02), 0x50);
  EXPECT_EQ(m.in(0x02), 0x23);
  EXPECT_EQ(m.in(0x03), 0xEF);
  EXPECT_EQ(m.in(0x03), 0xBE);
  EXPECT_EQ(m.in(0x83), 0x00);
}

TEST_F(DmaChannel1, OneFlipFlopServesAddressAndCount) {
  // A driver that leaves the flip-flop on the high byte gets its low bytes in the high halves.
  m.out(0x0C, 0x00);
  m.out(0x02, 0x34);  // low byte of the address; the flip-flop now points at the high byte
  m.out(0x03, 0x11);  // taken as the count's HIGH byte
  m.out(0x03, 0x22);  // and this as its low byte
  EXPECT_EQ(dma.channel1().count, 0x1122);
  EXPECT_EQ(dma.channel1().address, 0x0034);
}

TEST_F(DmaChannel1, IgnoresMaskAndModeOfOtherChannels) {
  programChannel1(m, 0x1000, 9);
  m.out(0x0A, 0x06);  // mask channel 2
  m.out(0x0B, 0x4A);  // mode of channel 2
  EXPECT_FALSE(dma.channel1().masked);
  EXPECT_EQ(dma.channel1().mode, 0x49);
}

TEST_F(DmaChannel1, TransferGivesMemoryFromPageAndAddress) {
  for (uint32_t i = 0; i < 4; ++i)
    m.ram()[0x60008 + i] = static_cast<uint8_t>(0x10 + i);
  programChannel1(m, 0x60008, 3);
  EXPECT_EQ(dma.readForDevice(4), (std::vector<uint8_t>{0x10, 0x11, 0x12, 0x13}));
}

TEST_F(DmaChannel1, AddressWrapsWithinItsPage) {
  // The page register does not count: after FFFFh the 8237 goes on at the start of the page.
  m.ram()[0x1FFFE] = 1;
  m.ram()[0x1FFFF] = 2;
  m.ram()[0x10000] = 3;
  m.ram()[0x20000] = 99;
  programChannel1(m, 0x1FFFE, 2);
  EXPECT_EQ(dma.readForDevice(3), (std::vector<uint8_t>{1, 2, 3}));
}

TEST_F(DmaChannel1, StopsAtTerminalCountAndMasksItself) {
  programChannel1(m, 0x30000, 4);  // five transfers
  EXPECT_EQ(dma.readForDevice(100).size(), 5u);
  EXPECT_TRUE(dma.channel1().masked);
  EXPECT_EQ(dma.channel1().count, 0xFFFF);
  EXPECT_EQ(dma.channel1().address, 0x0005);
  EXPECT_EQ(m.in(0x08) & 0x02, 0x02);  // channel 1 reached terminal count
  EXPECT_EQ(m.in(0x08) & 0x02, 0x00);  // and reading the status cleared it
  EXPECT_TRUE(dma.readForDevice(1).empty());
}

TEST_F(DmaChannel1, PartTransferLeavesTheRestCounted) {
  programChannel1(m, 0x30000, 9);
  EXPECT_EQ(dma.readForDevice(4).size(), 4u);
  EXPECT_FALSE(dma.channel1().masked);
  EXPECT_EQ(dma.channel1().count, 5);
  EXPECT_EQ(dma.channel1().address, 4);
}

TEST_F(DmaChannel1, GivesNothingUnlessUnmaskedForAReadTransfer) {
  struct Case {
    const char* what;
    uint8_t mode;
    bool unmask;
  };
  for (const Case& c : {Case{"masked", 0x49, false}, Case{"write transfer", 0x45, true},
                        Case{"verify", 0x41, true}}) {
    SCOPED_TRACE(c.what);
    programChannel1(m, 0x30000, 9, c.mode);
    if (!c.unmask) m.out(0x0A, 0x05);
    EXPECT_TRUE(dma.readForDevice(10).empty());
  }
}

TEST_F(DmaChannel1, StartsMaskedAndMasterClearMasksAgain) {
  EXPECT_TRUE(dma.channel1().masked);
  programChannel1(m, 0x30000, 9);
  m.out(0x0D, 0x00);
  EXPECT_TRUE(dma.channel1().masked);
}
}  // namespace
