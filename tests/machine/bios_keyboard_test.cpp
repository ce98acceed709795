// The BIOS keyboard service (INT 16h) and its 15-key buffer in the data area.
#include <gtest/gtest.h>

#include <vector>

#include "host/headless/headless_pc.h"

using namespace std::chrono_literals;

namespace {
// Raises INT 16h with registers set as a program would and reads the answer from them. Keys go in
// through keyStroke as character and scan code, and come back in AX with the scan code in the high
// byte. waiting() uses function 01h, which only looks; take() uses function 00h, which removes the
// key and, when there is none, lets the machine's clock run until one arrives.
class BiosKeyboard : public ::testing::Test {
 protected:
  HeadlessPc pc;
  Machine& m = pc.machine();

  bool waiting(uint16_t* ax = nullptr) {
    CpuRegisters r;
    r.ax = 0x0100;
    m.raiseInterrupt(0x16, r);
    if (ax) *ax = r.ax;
    // The zero flag set means that no key is waiting.
    return !(r.flags & CpuRegisters::ZeroFlag);
  }
  uint16_t take() {
    CpuRegisters r;
    r.ax = 0x0000;
    m.raiseInterrupt(0x16, r);
    return r.ax;
  }
};

TEST_F(BiosKeyboard, KeyWaitsInTheBufferUntilTaken) {
  EXPECT_FALSE(waiting());
  m.keyStroke('a', 0x1E);
  uint16_t ax = 0;
  EXPECT_TRUE(waiting(&ax));
  EXPECT_EQ(ax, 0x1E61);
  EXPECT_TRUE(waiting()) << "looking does not take it";
  EXPECT_EQ(take(), 0x1E61);
  EXPECT_FALSE(waiting());
}

TEST_F(BiosKeyboard, ExtendedKeyHasAsciiZeroAndItsScanCode) {
  m.keyStroke(0, 0x3B);  // F1
  EXPECT_EQ(take(), 0x3B00);
}

TEST_F(BiosKeyboard, BufferHoldsFifteenKeysAndDropsTheSixteenth) {
  // 'a' to 'p'; the last one, 'p', must be lost and the first fifteen kept.
  for (uint8_t i = 0; i < 16; ++i)
    m.keyStroke(static_cast<uint8_t>('a' + i), 0x10);
  std::vector<uint8_t> got;
  while (waiting())
    got.push_back(static_cast<uint8_t>(take()));
  ASSERT_EQ(got.size(), 15u);
  for (uint8_t i = 0; i < 15; ++i)
    EXPECT_EQ(got[i], 'a' + i);
}

TEST_F(BiosKeyboard, KeysComeOutInOrderAcrossTheBuffersEnd) {
  // Head and tail run round the 16 slots; after many keys the order still holds.
  for (int round = 0; round < 5; ++round) {
    // Five rounds of 11 keys are 55, so the positions pass the end of the 16 slots three times.
    for (uint8_t i = 0; i < 11; ++i)
      m.keyStroke(static_cast<uint8_t>('0' + i), 0x02);
    for (uint8_t i = 0; i < 11; ++i)
      ASSERT_EQ(take() & 0xFF, '0' + i) << "round " << round;
  }
  EXPECT_FALSE(waiting());
}

TEST_F(BiosKeyboard, FunctionsItDoesNotHaveComeBackUnchangedAndLeaveTheKey) {
  // The first keyboard BIOS: no shift flags, no enhanced keyboard, no key stored by a program.
  m.keyStroke('k', 0x25);
  for (int ax : {0x0200, 0x0300, 0x0500, 0x1000, 0x1100, 0x1200, 0xFF00}) {
    CpuRegisters r;
    r.ax = static_cast<uint16_t>(ax);
    r.cx = 0x1E61;
    // The zero flag is clear here, so a handler that answered as function 01h does on an empty
    // buffer would show.
    r.flags = 0x0202;
    m.raiseInterrupt(0x16, r);
    EXPECT_EQ(r.ax, ax) << std::hex << ax;
    EXPECT_EQ(r.cx, 0x1E61) << std::hex << ax;
    EXPECT_EQ(r.flags, 0x0202) << std::hex << ax;
  }
  uint16_t key = 0;
  EXPECT_TRUE(waiting(&key));
  EXPECT_EQ(key, 0x256B);
  EXPECT_EQ(take(), 0x256B);
  EXPECT_FALSE(waiting()) << "and nothing was stored";
}

TEST_F(BiosKeyboard, WaitingForAKeyLetsTheClockRunUntilOneArrives) {
  pc.at(3s, [](Machine& machine) { machine.keyStroke(27, 0x01); });
  EXPECT_EQ(take(), 0x011B);
  EXPECT_GE(m.now(), 3s);
  EXPECT_LT(m.now(), 3100ms);
}
}  // namespace
