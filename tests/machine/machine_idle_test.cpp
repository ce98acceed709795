// A program that polls with nothing new lets the host idle, and the headless host ends every
// run that could otherwise go on for ever.
#include <gtest/gtest.h>

#include "host/headless/headless_pc.h"
#include "platform/delay.h"
#include "platform/dos.h"
#include "platform/keyboard.h"
#include "platform/memory.h"
#include "platform/mouse.h"
#include "platform/ports.h"

using namespace std::chrono_literals;

namespace {
class CountingHost : public VirtualHost {
 public:
  CountingHost() { idleLimit = MachineTime::zero(); }
  int idles = 0;
  MachineTime lastDeadline{0};
  MachineTime lastQuiet{0};
  bool framesWanted = false;
  MachineTime idle(MachineTime now, MachineTime deadline, MachineTime inputFrom) override {
    ++idles;
    lastDeadline = deadline;
    return VirtualHost::idle(now, deadline, inputFrom);
  }
  void quietUntil(MachineTime moment) override { lastQuiet = moment; }
  bool wantsFrames() const override { return framesWanted; }
};

class Idle : public ::testing::Test {
 protected:
  CountingHost host;
  Machine m{MachineConfig{}, host};

  void mouseRead() {
    CpuRegisters r;
    r.ax = 3;
    m.raiseInterrupt(0x33, r);
  }
  void keyCheck() {
    CpuRegisters r;
    r.ax = 0x0100;
    m.raiseInterrupt(0x16, r);
  }
  uint16_t tickLow() { return static_cast<uint16_t>(m.read(0x46C) | m.read(0x46D) << 8); }
};

TEST_F(Idle, PollingTheMouseAndKeyboardWithNothingNewIdles) {
  CpuRegisters reset;
  m.raiseInterrupt(0x33, reset);
  for (int i = 0; i < 1000; ++i) {
    mouseRead();
    keyCheck();
  }
  EXPECT_GE(host.idles, 100);
  // Each idle waits for the next timer tick, far longer than the calls themselves cost.
  EXPECT_GT(m.now(), 100 * 50ms);
}

TEST_F(Idle, LookingForAKeyIdlesOnlyWhileThereIsNone) {
  struct Case {
    const char* what;
    bool keyWaiting;
    bool idles;
  };
  for (Case c : {Case{"no key", false, true}, Case{"a key waiting", true, false}}) {
    host.idles = 0;
    if (c.keyWaiting) m.keyStroke('y', 0x15);
    for (int i = 0; i < 100; ++i)
      keyCheck();
    EXPECT_EQ(host.idles > 0, c.idles) << c.what;
  }
}

TEST_F(Idle, SpinningOnTheTickCounterIdlesUntilTheNextTick) {
  uint16_t start = tickLow();
  uint64_t reads = 0;
  while (static_cast<uint16_t>(tickLow() - start) < 18)
    ++reads;
  EXPECT_GE(host.idles, 17);
  EXPECT_LT(reads, 18 * 20u) << "a handful of reads a tick, not 55,000";
}

TEST_F(Idle, PollsThatSeeSomethingNewDoNotIdle) {
  CpuRegisters reset;
  m.raiseInterrupt(0x33, reset);
  for (int i = 0; i < 200; ++i) {
    m.pointerMoved(i % 320, 0);
    mouseRead();
  }
  EXPECT_EQ(host.idles, 0);
}

TEST_F(Idle, WaitingForTheBlankingBitNeverIdles) {
  for (int i = 0; i < 10'000; ++i)
    m.in(0x3DA);
  EXPECT_EQ(host.idles, 0);
}

// A program waiting on a device (the DSP taking a byte) looks at the counter only to give the
// device up after a while; it is at work, and the PC must not idle into the next tick.
TEST_F(Idle, LookingAtTheCounterBetweenPortAccessesNeverIdles) {
  for (int i = 0; i < 1000; ++i) {
    m.in(0x22C);
    tickLow();
    m.out(0x22C, 0xD1);
    tickLow();
  }
  EXPECT_EQ(host.idles, 0);
}

// Before each idle the machine tells the host how long nothing the program can tell apart will
// change: a real-time host sleeps through the ticks of a counter nobody reads.
TEST_F(Idle, TheQuietLastsUntilWhatTheProgramWatchesChanges) {
  struct Case {
    const char* what;
    bool readsTicks;
    bool frameDue;
    bool quietForEver;
  };
  for (Case c : {Case{"the mouse alone", false, false, true},
                 Case{"the mouse and the tick counter", true, false, false},
                 Case{"the mouse with a frame due", false, true, false}}) {
    CountingHost fresh;
    Machine pc{MachineConfig{}, fresh};
    fresh.framesWanted = c.frameDue;
    CpuRegisters reset;
    pc.raiseInterrupt(0x33, reset);
    // Past the moment a counter read at power-on still counts as watched.
    pc.delay(Machine::TickWatchSpan);
    for (int i = 0; i < 400 && fresh.idles < 5; ++i) {
      CpuRegisters r;
      r.ax = 3;
      pc.raiseInterrupt(0x33, r);
      if (c.readsTicks) (void)pc.read(0x46C);
      // A picture that changes keeps a frame due.
      if (c.frameDue) pc.write(0xB8000, static_cast<uint8_t>(i));
    }
    ASSERT_GE(fresh.idles, 1) << c.what;
    if (c.quietForEver) {
      EXPECT_EQ(fresh.lastQuiet, MachineTime::max()) << c.what;
    } else {
      EXPECT_EQ(fresh.lastQuiet, fresh.lastDeadline) << c.what;
    }
  }
}

// The headless runs: the host stops them when the timetable is done.
TEST(HeadlessStop, AProgramWaitingForAKeyThatNeverComesIsStopped) {
  HeadlessPc pc;
  auto code = pc.run([] { readKey(); });
  EXPECT_FALSE(code.has_value());
  EXPECT_EQ(pc.stopReason(), HostStopped::Waiting);
  EXPECT_LT(pc.machine().now(), 6s);
}

TEST(HeadlessStop, AProgramPollingTheMouseForEverIsStoppedAfterTheLastEvent) {
  HeadlessPc pc;
  pc.at(2s, [](Machine& m) { m.buttonsChanged(1); });
  pc.at(2050ms, [](Machine& m) { m.buttonsChanged(0); });
  auto code = pc.run([] {
    mouseCall(MouseReset);
    while (true)
      mouseCall(MouseRead);
  });
  EXPECT_FALSE(code.has_value());
  EXPECT_TRUE(pc.stopped());
  EXPECT_GT(pc.machine().now(), 7s) << "five idle seconds after the last event";
  EXPECT_LT(pc.machine().now(), 8s);
}

TEST(HeadlessStop, AProgramWaitingForATickCountThatNeverComesIsStopped) {
  // An end tick past midnight is never reached: the counter goes back to 0 first.
  HeadlessPc pc;
  auto code = pc.run([] {
    while (peekWord(BiosTickCounter) != 0xFFFF || peekWord(farAdd(BiosTickCounter, 2)) != 0x0018) {
    }
  });
  EXPECT_FALSE(code.has_value());
  EXPECT_TRUE(pc.stopped());
}

TEST(HeadlessStop, AProgramSpinningOnAPortThatNeverChangesIsStopped) {
  HeadlessPc pc;
  pc.host().busyLimit = 1s;
  auto code = pc.run([] {
    while (portIn(0x2FF) == 0xFF) {  // no card there: the bus reads all ones
    }
  });
  EXPECT_FALSE(code.has_value());
  EXPECT_EQ(pc.stopReason(), HostStopped::Spinning);
}

TEST(HeadlessStop, BusyStretchesBrokenByADelayAreNotMistakenForASpin) {
  HeadlessPc pc;
  pc.host().busyLimit = 1s;
  auto blankingWaits = [](int count) {
    for (int i = 0; i < count; ++i) {
      while (portIn(0x3DA) & 1) {
      }
      while (!(portIn(0x3DA) & 1)) {
      }
    }
  };
  auto code = pc.run([&] {
    blankingWaits(25'000);  // 0.8 s, as long fades take
    delayMs(1);
    blankingWaits(25'000);
    exitProgram(0);
  });
  ASSERT_TRUE(code.has_value());
  EXPECT_EQ(*code, 0);
}
}  // namespace
