// DOS memory as the program sees it: the free-memory figure is the machine's setting, the two
// large blocks fit exactly in 129,535 bytes, and no block the sound card reads crosses a 64 KiB
// page; and the time of day from the clock.
#include "platform/dos.h"

#include <gtest/gtest.h>

#include "host/headless/headless_pc.h"

namespace {
MachineConfig withFree(uint32_t bytes) {
  MachineConfig c;
  c.freeMemory = bytes;
  return c;
}

TEST(DosMemory, FreeFigureReadsBackTheSetting) {
  for (uint32_t bytes : {0u, 1u, 129'534u, 129'535u, 300'000u, 573'440u}) {
    HeadlessPc pc(withFree(bytes));
    EXPECT_EQ(freeMemory(), bytes);
  }
}

TEST(DosMemory, ThePictureAndSampleBuffersFitIn129535Bytes) {
  HeadlessPc pc(withFree(129'535));
  FarPtr picture = allocateBlock(64'000);
  ASSERT_NE(picture.segment, 0);
  EXPECT_EQ(freeMemory(), 65'535u);
  FarPtr samples = allocateBlock(65'535);
  ASSERT_NE(samples.segment, 0);
  EXPECT_EQ(freeMemory(), 0u);
  EXPECT_EQ(allocateBlock(1).segment, 0);
  // Neither block crosses a 64 KiB page, so one DMA transfer can cover each.
  for (auto [block, size] : {std::pair{picture, 64'000u}, {samples, 65'535u}}) {
    uint32_t start = linearAddress(block);
    EXPECT_EQ(start >> 16, (start + size - 1) >> 16) << std::hex << start;
  }
  EXPECT_GE(linearAddress(samples), linearAddress(picture) + 64'000);
}

TEST(DosMemory, OneByteTooFewRefusesTheSecondBlock) {
  HeadlessPc pc(withFree(129'534));
  EXPECT_NE(allocateBlock(64'000).segment, 0);
  EXPECT_EQ(allocateBlock(65'535).segment, 0);
}

TEST(DosMemory, ReleasedBlocksCanBeHadAgain) {
  HeadlessPc pc(withFree(129'535));
  FarPtr picture = allocateBlock(64'000);
  FarPtr samples = allocateBlock(65'535);
  releaseBlock(picture);
  EXPECT_EQ(freeMemory(), 64'000u);
  releaseBlock(samples);
  EXPECT_EQ(freeMemory(), 129'535u);
  EXPECT_EQ(allocateBlock(64'000).segment, picture.segment);
}

TEST(DosMemory, BlocksDoNotOverlap) {
  HeadlessPc pc(withFree(100'000));
  FarPtr a = allocateBlock(10);
  FarPtr b = allocateBlock(10);
  EXPECT_GE(linearAddress(b), linearAddress(a) + 16) << "blocks start on paragraphs";
  EXPECT_EQ(linearAddress(b) % 16, 0u);
  EXPECT_EQ(a.offset, 0);
}

TEST(DosClock, TimeOfDayComesFromTheClockSetting) {
  // DOS counts in ticks of about 55 ms: the time it gives is the last tick's, a little behind
  // the clock it was set from.
  struct Case {
    uint32_t seconds;
    uint8_t hundredths;
    TimeOfDay expected;
  };
  const Case cases[] = {
      {0, 0, {0, 0, 0, 0}},
      {12 * 3600 + 34 * 60 + 56, 0, {12, 34, 55, 95}},
      {23 * 3600, 5, {23, 0, 0, 1}},  // the hour's first tick
      {23 * 3600 + 59 * 60 + 58, 0, {23, 59, 57, 96}},
  };
  for (const Case& c : cases) {
    MachineConfig config;
    config.clockSeconds = c.seconds;
    config.clockHundredths = c.hundredths;
    HeadlessPc pc(config);
    const TimeOfDay t = timeOfDay();
    SCOPED_TRACE(std::to_string(c.seconds) + " s " + std::to_string(c.hundredths));
    EXPECT_EQ(t.hour, c.expected.hour);
    EXPECT_EQ(t.minute, c.expected.minute);
    EXPECT_EQ(t.second, c.expected.second);
    EXPECT_EQ(t.hundredths, c.expected.hundredths);
  }
}

TEST(DosCommandLine, ParameterCountIsTheNumberOfWords) {
  MachineConfig c;
  c.parameters = {"setup", "x"};
  HeadlessPc pc(c);
  EXPECT_EQ(paramCount(), 2);
}
}  // namespace
