// The BIOS tick counter at 0040:006Ch: 18.2065 ticks a second from the machine clock, set from
// the time of day at power-on, back to 0 at midnight after 0x1800B0 ticks.
#include <gtest/gtest.h>

#include "host/headless/headless_pc.h"

using namespace std::chrono_literals;

namespace {
constexpr uint32_t TicksPerDay = 0x1800B0;

MachineConfig startingAt(uint32_t secondsAfterMidnight, uint8_t hundredths = 0) {
  MachineConfig c;
  c.clockSeconds = secondsAfterMidnight;
  c.clockHundredths = hundredths;
  return c;
}

// The program's read: low word, then high word.
uint32_t readTicks(Machine& m) {
  uint32_t low = m.read(0x46C) | m.read(0x46D) << 8;
  uint32_t high = m.read(0x46E) | m.read(0x46F) << 8;
  return high << 16 | low;
}

TEST(BiosTimer, CountStartsFromTheTimeOfDay) {
  struct Case {
    uint32_t seconds;
    uint8_t hundredths;
    uint32_t ticks;
  };
  for (Case c :
       {Case{0, 0, 0}, Case{0, 50, 9}, Case{0, 99, 18}, Case{12 * 3600, 0, 786'520},
        Case{12 * 3600, 50, 786'529}, Case{86'399, 0, 1'573'021}, Case{86'399, 99, 1'573'039}}) {
    HeadlessPc pc(startingAt(c.seconds, c.hundredths));
    Machine& m = pc.machine();
    // Set at power-on, before anything reads it: the four bytes, low byte first.
    for (uint32_t i = 0; i < 4; ++i)
      EXPECT_EQ(m.ram()[0x46C + i], static_cast<uint8_t>(c.ticks >> (8 * i)))
          << c.seconds << "." << int{c.hundredths} << " s, byte " << i;
    EXPECT_EQ(readTicks(m), c.ticks) << c.seconds << "." << int{c.hundredths} << " s";
  }
}

TEST(BiosTimer, TheMillionthTickComesAtItsNanosecond) {
  // Tick k comes at k x 65,536 / 1,193,182 s, rounded up to the nanosecond: for the millionth,
  // 54,925.401154225 s. One nanosecond before it the counter still shows 999,999.
  MachineConfig c = startingAt(0);
  c.callCost = MachineTime::zero();
  HeadlessPc pc(c);
  pc.host().timeLimit = 86'400s;
  Machine& m = pc.machine();
  const MachineTime tick(54'925'401'154'225);
  m.delay(tick - 1ns);
  ASSERT_EQ(m.now(), tick - 1ns);
  EXPECT_EQ(m.bios.ticks(), 999'999u);
  EXPECT_EQ(m.bios.nextTickTime(), tick);
  m.delay(1ns);
  EXPECT_EQ(m.bios.ticks(), 1'000'000u);
  EXPECT_EQ(m.bios.nextTickTime(), MachineTime(54'925'456'079'626));
}

TEST(BiosTimer, AdvancesAt18_2065Hz) {
  HeadlessPc pc;
  Machine& m = pc.machine();
  uint32_t start = readTicks(m);
  m.delay(100s);
  EXPECT_EQ(readTicks(m) - start, 1820u);  // 100 s x 1,193,182 / 65,536 = 1820.6
  m.delay(3500s);
  EXPECT_EQ(readTicks(m) - start, 65'543u);  // one hour: 65,543.6
}

TEST(BiosTimer, TicksComeEvery54_9ms) {
  HeadlessPc pc;
  Machine& m = pc.machine();
  uint32_t before = readTicks(m);
  MachineTime firstTick{};
  while (readTicks(m) == before)
    firstTick = m.now();
  uint32_t next = readTicks(m);
  MachineTime secondTick{};
  while (readTicks(m) == next)
    secondTick = m.now();
  EXPECT_NEAR(static_cast<double>((secondTick - firstTick).count()), 54'925'000.0, 100'000.0);
}

TEST(BiosTimer, RollsOverToZeroAtMidnightAndRaisesTheDayFlag) {
  HeadlessPc pc(startingAt(86'399));  // 23:59:59
  Machine& m = pc.machine();
  EXPECT_EQ(m.read(0x470), 0);
  uint32_t last = readTicks(m);
  uint32_t highest = last;
  while (true) {
    uint32_t now = readTicks(m);
    if (now < last) break;
    highest = std::max(highest, now);
    last = now;
  }
  EXPECT_EQ(highest, TicksPerDay - 1) << "0x1800B0 itself is never shown";
  EXPECT_EQ(readTicks(m), 0u);
  EXPECT_EQ(m.read(0x470), 1);
  m.delay(2s);
  EXPECT_EQ(readTicks(m), 36u);
  EXPECT_EQ(m.read(0x470), 1) << "the flag stays until DOS takes it";
}

TEST(BiosTimer, ADayIs0x1800B0Ticks) {
  HeadlessPc pc(startingAt(0));
  pc.host().timeLimit = 2 * 86'400s;
  Machine& m = pc.machine();
  // 0x1800B0 ticks of 65,536 / 1,193,182 s each: 86,399.85 s.
  m.delay(86'399s);
  EXPECT_EQ(readTicks(m), TicksPerDay - 16);  // 86,399 s: 1,573,024.5 ticks
  m.delay(1s);
  EXPECT_EQ(readTicks(m), 2u);  // 86,400 s: 1,573,042.7 ticks, 2 past the roll-over
}

TEST(BiosTimer, AWordIsReadWhole) {
  // The timer interrupt never comes inside a word: the high byte belongs to the low byte read
  // just before it, however much the reads cost.
  MachineConfig slow;
  slow.callCost = 20ms;  // each read 20 ms: ticks pass between reads
  HeadlessPc pc(slow);
  Machine& m = pc.machine();
  for (int i = 0; i < 200; ++i) {
    uint8_t low = m.read(0x46C);
    uint8_t high = m.read(0x46D);
    uint16_t word = static_cast<uint16_t>(high << 8 | low);
    uint32_t whole = readTicks(m);
    EXPECT_LE(word, static_cast<uint16_t>(whole)) << "a torn read would jump ahead by 256";
  }
}
}  // namespace
