#include <gtest/gtest.h>

#include "host/headless/headless_pc.h"
#include "platform/console.h"
#include "platform/dos.h"
#include "platform/keyboard.h"
#include "platform/memory.h"
#include "platform/mouse.h"

using namespace std::chrono_literals;

TEST(HeadlessPc, StartsWithTheDosPromptAndItsCursor) {
  HeadlessPc pc;
  EXPECT_EQ(whereX(), 15);
  EXPECT_EQ(whereY(), 4);
  EXPECT_EQ(textAttribute(), 0x07);
  EXPECT_EQ(peekByte(FarPtr{0xB800, (3 * 80 + 0) * 2}), 'C');
}

TEST(HeadlessPc, ExitUnwindsToTheRunnerWithItsCode) {
  HeadlessPc pc;
  auto code = pc.run([] { exitProgram(3); });
  ASSERT_TRUE(code.has_value());
  EXPECT_EQ(*code, 3);
}

TEST(HeadlessPc, ScriptedKeyArrivesInTheBiosBuffer) {
  HeadlessPc pc;
  pc.at(2ms, [](Machine& m) { m.keyStroke(0, 0x48); });
  EXPECT_FALSE(keyPressed());
  uint8_t first = readKey();
  EXPECT_EQ(first, 0);
  EXPECT_TRUE(keyPressed());
  EXPECT_EQ(readKey(), 0x48);
  EXPECT_FALSE(keyPressed());
}
