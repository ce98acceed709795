#include <gtest/gtest.h>

#include "host/headless/headless_pc.h"
#include "platform/dos.h"
#include "platform/memory.h"

namespace {
// The 8237 cannot carry into its page register, so a sample block must not cross a 64 KiB
// physical page. The start-up allocates the picture buffer and then the sample buffer; the
// DOS arena is laid out so that the second lies wholly within one page.
TEST(SoundBuffer, NeverCrossesADmaPage) {
  HeadlessPc pc;
  FarPtr backBuffer = allocateBlock(64000);
  FarPtr soundBuffer = allocateBlock(65535);
  ASSERT_NE(backBuffer.segment, 0);
  ASSERT_NE(soundBuffer.segment, 0);
  uint32_t first = linearAddress(soundBuffer);
  uint32_t last = first + 65535 - 1;
  EXPECT_EQ(first >> 16, last >> 16) << std::hex << first;
  // The picture buffer comes first and ends where the sample buffer's page begins.
  EXPECT_LE(linearAddress(backBuffer) + 64000, first);
}
}  // namespace
