// The frame's fingerprint: FNV-1a as published, changed by any pixel, any colour of the DAC and
// the text screen's cursor; and handed in at the first asking of each whole second.
#include "host/common/frame_digest.h"

#include <gtest/gtest.h>

#include <string_view>

#include "host/headless/headless_pc.h"

using namespace std::chrono_literals;

namespace {
std::span<const uint8_t> bytesOf(std::string_view text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}
}  // namespace

TEST(FrameDigest, Fnv1aGivesThePublishedValues) {
  EXPECT_EQ(fnv1a(bytesOf("")), 0xcbf29ce484222325ull);
  EXPECT_EQ(fnv1a(bytesOf("a")), 0xaf63dc4c8601ec8cull);
  EXPECT_EQ(fnv1a(bytesOf("foobar")), 0x85944171f73967e8ull);
}

TEST(FrameDigest, AnyPixelColourOrCursorChangesIt) {
  HeadlessPc pc;
  Machine& machine = pc.machine();
  machine.vga.setMode(0x13);
  const uint64_t blank = frameDigest(machine.vga);
  EXPECT_EQ(frameDigest(machine.vga), blank);
  machine.vga.writeMemory(0xA0000 + 63999, 1);
  const uint64_t pixel = frameDigest(machine.vga);
  EXPECT_NE(pixel, blank);
  machine.vga.writePort(0x3C8, 255);
  for (int component : {63, 1, 2})
    machine.vga.writePort(0x3C9, static_cast<uint8_t>(component));
  EXPECT_NE(frameDigest(machine.vga), pixel);

  machine.vga.setMode(0x03);
  const uint64_t text = frameDigest(machine.vga);
  machine.vga.setCursorCell(81);
  const uint64_t cursor = frameDigest(machine.vga);
  EXPECT_NE(cursor, text);
  machine.vga.writeMemory(0xB8000 + 3998, 'x');
  EXPECT_NE(frameDigest(machine.vga), cursor);
}

TEST(FrameDigest, DueAtTheFirstAskingOfEachWholeSecond) {
  DigestTimes times;
  EXPECT_EQ(times.due(0ms), std::nullopt);
  EXPECT_EQ(times.due(999ms), std::nullopt);
  EXPECT_EQ(times.due(1003ms), 1003ms);
  EXPECT_EQ(times.due(1500ms), std::nullopt);
  EXPECT_EQ(times.due(2000ms), 2000ms);
  EXPECT_EQ(times.due(2000ms), std::nullopt);
  EXPECT_EQ(times.due(5700ms), 5700ms);  // a long wait: one digest, then the next second's
  EXPECT_EQ(times.due(5900ms), std::nullopt);
  EXPECT_EQ(times.due(6000ms), 6000ms);
}
