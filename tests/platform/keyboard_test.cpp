// The keyboard as the program reads it: a key waiting, one code at a time, extended keys as
// 0 and then the scan code.
#include "platform/keyboard.h"

#include <gtest/gtest.h>

#include <vector>

#include "host/headless/headless_pc.h"

using namespace std::chrono_literals;

namespace {
TEST(Keyboard, ExtendedKeysGiveZeroThenTheScanCode) {
  HeadlessPc pc;
  pc.machine().keyStroke(0, 0x44);  // F10
  pc.machine().keyStroke('e', 0x12);
  std::vector<uint8_t> codes;
  while (keyPressed())
    codes.push_back(readKey());
  EXPECT_EQ(codes, (std::vector<uint8_t>{0, 0x44, 'e'}));
}

TEST(Keyboard, TheSecondCodeWaitsEvenWhenTheBufferIsEmpty) {
  HeadlessPc pc;
  pc.machine().keyStroke(0, 0x48);  // up
  EXPECT_EQ(readKey(), 0);
  EXPECT_TRUE(keyPressed());
  EXPECT_EQ(readKey(), 0x48);
  EXPECT_FALSE(keyPressed());
}

TEST(Keyboard, ReadKeyWaitsForAKeyToArrive) {
  HeadlessPc pc;
  pc.at(1500ms, [](Machine& m) { m.keyStroke(27, 0x01); });
  EXPECT_EQ(readKey(), 27);
  EXPECT_GE(pc.machine().now(), 1500ms);
}

TEST(Keyboard, AStartOfTheProgramForgetsAHalfReadKey) {
  HeadlessPc first;
  first.machine().keyStroke(0, 0x3B);
  EXPECT_EQ(readKey(), 0);
  HeadlessPc second;  // a new machine bound: the program starts again
  EXPECT_FALSE(keyPressed());
}
}  // namespace
