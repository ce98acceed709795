// Input status register 1 (3DAh): bit 0 follows the horizontal and vertical blanking of the beam
// as the machine clock runs, bit 3 the vertical retrace.
#include <gtest/gtest.h>

#include <vector>

#include "host/headless/headless_pc.h"

using namespace std::chrono_literals;

namespace {
struct Edges {
  std::vector<MachineTime> blankStarts;    // machine time of each rise of bit 0
  std::vector<MachineTime> retraceStarts;  // and of bit 3
  int samples = 0, blanked = 0;
};

// Reads the status port for a stretch of machine time; every read costs the machine a little time.
Edges sample(Machine& m, MachineTime length) {
  Edges e;
  MachineTime end = m.now() + length;
  uint8_t last = m.in(0x3DA);
  while (m.now() < end) {
    uint8_t status = m.in(0x3DA);
    if ((status & 1) && !(last & 1)) e.blankStarts.push_back(m.now());
    if ((status & 8) && !(last & 8)) e.retraceStarts.push_back(m.now());
    ++e.samples;
    e.blanked += status & 1;
    last = status;
  }
  return e;
}

TEST(VgaInputStatus, BlankingBitRisesOncePerScanLineAtAbout31_5kHz) {
  HeadlessPc pc;
  Edges e = sample(pc.machine(), 3 * MachineTime(14'268'000));  // three frames
  // 400 visible lines a frame each end in a horizontal blank; the last runs into the vertical one.
  ASSERT_GE(e.blankStarts.size(), 1199u);
  ASSERT_LE(e.blankStarts.size(), 1201u);
  int lineSteps = 0;
  for (size_t i = 1; i < e.blankStarts.size(); ++i) {
    MachineTime step = e.blankStarts[i] - e.blankStarts[i - 1];
    if (step < 40us) {
      ++lineSteps;
      EXPECT_NEAR(static_cast<double>(step.count()), 31'778.0, 1'000.0);
    }
  }
  EXPECT_GE(lineSteps, 1190);
}

TEST(VgaInputStatus, BlankedAboutAFifthOfALineAndAllOfTheVerticalBlank) {
  HeadlessPc pc;
  Edges e = sample(pc.machine(), MachineTime(14'268'000));
  // 160 of 800 dots on 400 lines, all of the 49 lines below them.
  double expected = (400 * 0.2 + 49) / 449.0;
  EXPECT_NEAR(static_cast<double>(e.blanked) / e.samples, expected, 0.01);
}

TEST(VgaInputStatus, VerticalRetraceComesAt70Hz) {
  HeadlessPc pc;
  Edges e = sample(pc.machine(), 4 * MachineTime(14'268'000));
  ASSERT_GE(e.retraceStarts.size(), 3u);
  for (size_t i = 1; i < e.retraceStarts.size(); ++i)
    EXPECT_NEAR(static_cast<double>((e.retraceStarts[i] - e.retraceStarts[i - 1]).count()),
                14'268'322.0, 2'000.0);
}

TEST(VgaInputStatus, EveryReadShowsTheBeamAtItsOwnMachineTime) {
  // Lines of 31,778 ns, the last 6,356 ns of each blanked; lines 400 to 448 blanked whole, 412
  // and 413 in vertical retrace. A read a microsecond apart lands on every even nanosecond of
  // a line over 16,000 lines, so each edge is met exactly.
  HeadlessPc pc;
  Machine& m = pc.machine();
  const MachineTime end = m.now() + 36 * 449 * Vga::LineTime;
  int wrong = 0;
  while (m.now() < end && wrong < 10) {
    const uint8_t status = m.in(0x3DA);
    const MachineTime inFrame = m.now() % (449 * Vga::LineTime);
    const auto line = inFrame / Vga::LineTime;
    const MachineTime dot = inFrame % Vga::LineTime;
    const bool blanked = line >= 400 || dot >= MachineTime(31778 - 6356);
    const bool retrace = line >= 412 && line < 414;
    const uint8_t expected = static_cast<uint8_t>((blanked ? 1 : 0) | (retrace ? 8 : 0));
    if (status != expected) {
      ++wrong;
      ADD_FAILURE() << "at " << m.now().count() << " ns, line " << line << " dot " << dot.count()
                    << " ns: " << int{status} << ", not " << int{expected};
    }
  }
}

TEST(VgaInputStatus, BitFollowsTheClockNotTheNumberOfReads) {
  // Twice the cost a read: the edges come at the same times, half as many reads between them.
  MachineConfig slow;
  slow.callCost = 2us;
  HeadlessPc fast, slowPc(slow);
  Edges a = sample(fast.machine(), MachineTime(14'268'000));
  Edges b = sample(slowPc.machine(), MachineTime(14'268'000));
  ASSERT_EQ(a.blankStarts.size(), b.blankStarts.size());
  EXPECT_NEAR(static_cast<double>(a.samples) / b.samples, 2.0, 0.01);
  for (size_t i = 0; i < a.blankStarts.size(); ++i)
    EXPECT_NEAR(static_cast<double>(a.blankStarts[i].count()),
                static_cast<double>(b.blankStarts[i].count()), 2'000.0);
}
TEST(VgaInputStatus, TheCardsOtherPortsReadAsTheOpenBus) {
  // Of the ports from 3C4h to 3DAh the card answers reads of the DAC data and the input status
  // only; its index and data registers are write-only here and read back all ones, as the
  // ports nothing is fitted at do.
  HeadlessPc pc;
  Machine& m = pc.machine();
  for (int port : {0x3C4, 0x3C5, 0x3C7, 0x3C8, 0x3CE, 0x3CF, 0x3D4, 0x3D5, 0x3D9}) {
    m.out(static_cast<uint16_t>(port), 0x00);
    EXPECT_EQ(m.in(static_cast<uint16_t>(port)), 0xFF) << std::hex << port;
  }
  EXPECT_EQ(m.in(0x3DB), 0xFF) << "the first port past the card";
}
}  // namespace
