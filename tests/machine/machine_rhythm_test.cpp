// The machine keeps one rhythm in every host: whether the host shows frames or not, a wait
// steps through the same moments and asks for input at the same machine times. A window's
// recording holds its input at the moments its machine took it; zarn-sim, which shows no
// frames, must reach those very moments to replay it.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "host/headless/virtual_host.h"
#include "machine/machine.h"
#include "support/first_difference.h"
#include "support/video_bios.h"

using namespace std::chrono_literals;

namespace {
// Writes down every moment the machine turns to the host: each asking for input, each wait
// and each idle.
class MomentsHost : public VirtualHost {
 public:
  explicit MomentsHost(bool showsFrames) : showsFrames_(showsFrames) { idleLimit = {}; }
  std::string moments;
  std::vector<std::pair<MachineTime, InputEvent>> taken;
  MachineTime lastFrameAt{-1};
  bool wantsFrames() const override { return showsFrames_; }
  void presentFrame(MachineTime now, const Frame&) override { lastFrameAt = now; }
  std::optional<InputEvent> nextInput(MachineTime now) override {
    moments += "ask " + std::to_string(now.count()) + "\n";
    std::optional<InputEvent> input = VirtualHost::nextInput(now);
    if (input) taken.emplace_back(now, *input);
    return input;
  }
  void waitUntil(MachineTime deadline) override {
    moments += "wait " + std::to_string(deadline.count()) + "\n";
  }
  MachineTime idle(MachineTime now, MachineTime deadline, MachineTime inputFrom) override {
    MachineTime end = VirtualHost::idle(now, deadline, inputFrom);
    moments += "idle " + std::to_string(now.count()) + " " + std::to_string(end.count()) + "\n";
    return end;
  }

 private:
  bool showsFrames_;
};

CpuRegisters mouse(Machine& m, uint16_t function) {
  CpuRegisters r;
  r.ax = function;
  m.raiseInterrupt(0x33, r);
  return r;
}

void keyCheck(Machine& m) {
  CpuRegisters r;
  r.ax = 0x0100;
  m.raiseInterrupt(0x16, r);
}

// The board's loop, a key check and a mouse read in turn, with a frame due soon: the moment it
// sees the left button, pressed at pressAt.
MachineTime pressSeen(MomentsHost& host, std::optional<MachineTime> pressAt) {
  Machine m(MachineConfig{}, host);
  videoBios(m, 0x13);
  mouse(m, 0);
  mouse(m, 1);
  m.delay(80ms);
  // The first change is shown at once, the second waits for the next frame.
  m.write(0xA0000, 1);
  m.delay(2ms);
  m.write(0xA0000, 2);
  if (pressAt) host.at(*pressAt, InputEvent::buttonMask(1));
  while ((mouse(m, 3).bx & 1) == 0)
    keyCheck(m);
  return m.now();
}

uint16_t tickLow(Machine& m) {
  return static_cast<uint16_t>(m.read(0x46C) | m.read(0x46D) << 8);
}

// A stretch of the program that changes what is shown and then waits in one way or another,
// with the player's pointer moving meanwhile: the moments of a host that shows frames and of
// one that does not.
std::string momentsOf(bool showsFrames, const std::function<void(Machine&)>& stretch) {
  MomentsHost host(showsFrames);
  Machine m(MachineConfig{}, host);
  videoBios(m, 0x13);
  mouse(m, 0);
  mouse(m, 1);
  // Past the first frames and the first tick, so that a frame is due in the middle of a tick.
  m.delay(80ms);
  for (int i = 0; i < 6; ++i)
    host.at(m.now() + MachineTime(3'141'593) * (i + 1), InputEvent::pointer(10 * i, 20));
  host.moments.clear();
  stretch(m);
  return host.moments;
}

}  // namespace

TEST(MachineRhythm, AHostThatShowsNoFramesWaitsThroughTheSameMomentsAsOneThatDoes) {
  struct Case {
    const char* what;
    std::function<void(Machine&)> stretch;
  };
  const Case cases[] = {
      {"a delay after the picture changed",
       [](Machine& m) {
         // The first change is shown at once, the second waits for the next frame.
         m.write(0xA0000, 1);
         m.delay(1ms);
         m.write(0xA0000, 3);
         m.delay(100ms);
       }},
      {"polling the mouse after the pointer was hidden",
       [](Machine& m) {
         mouse(m, 2);
         for (int i = 0; i < 400; ++i)
           mouse(m, 3);
       }},
      {"watching the tick counter after the picture changed",
       [](Machine& m) {
         m.write(0xA0000, 2);
         uint16_t start = tickLow(m);
         while (static_cast<uint16_t>(tickLow(m) - start) < 3) {
           mouse(m, 3);
         }
       }},
  };
  for (const Case& c : cases) {
    const std::string shown = momentsOf(true, c.stretch);
    const std::string unshown = momentsOf(false, c.stretch);
    ASSERT_NE(shown.find("ask"), std::string::npos) << c.what;
    EXPECT_EQ(firstDifference(unshown, shown, "moment"), "") << c.what;
  }
}

// A window's machine idles up to the moment a frame is due and then polls on; a press that comes
// while it polls is taken a call or two after that moment. Replayed at the moment it was taken,
// it must reach the loop at the same point: a call later would start the click's sound a
// microsecond later than the window played it.
TEST(MachineRhythm, APressTakenJustAfterAFramesMomentIsSeenAtTheSameMomentInAHostWithoutFrames) {
  MomentsHost probe(true);
  (void)pressSeen(probe, 120ms);
  // The frame the second change waited for, just before the press.
  const MachineTime frameAt = probe.lastFrameAt;
  ASSERT_GT(frameAt, 82ms);
  for (MachineTime after{0}; after < 10us; after += 250ns) {
    MomentsHost shown(true);
    const MachineTime seen = pressSeen(shown, frameAt + after);
    ASSERT_EQ(shown.taken.size(), 1u);
    MomentsHost unshown(false);
    unshown.at(shown.taken[0].first, shown.taken[0].second);
    EXPECT_EQ(pressSeen(unshown, std::nullopt), seen)
        << "pressed " << after.count() << " ns after the frame, taken at "
        << shown.taken[0].first.count();
  }
}
