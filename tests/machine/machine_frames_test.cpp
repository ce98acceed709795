// The frames a host keeps: the machine draws into the host's own frame, the picture again only
// when the card changed, the pointer every time, and the frame's storage serves from one frame
// to the next.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "host/headless/virtual_host.h"
#include "machine/machine.h"
#include "support/video_bios.h"

namespace {
// Never a colour of the card: the DAC's six bits give 0x00RRGGBB with the top byte clear.
constexpr uint32_t Untouched = 0xDEADBEEF;

// A host that shows frames and keeps one frame for all of them, as the page does.
class KeepingHost : public VirtualHost {
 public:
  bool wantsFrames() const override { return true; }
  Frame& frameBuffer() override { return kept; }
  void presentFrame(MachineTime, const Frame& frame) override {
    ++presents;
    presented = &frame;
  }
  Frame kept;
  int presents = 0;
  const Frame* presented = nullptr;
};

class MachineFrames : public ::testing::Test {
 protected:
  KeepingHost host;
  Machine m{MachineConfig{}, host};

  void SetUp() override {
    videoBios(m, 0x13);
    mouse(0);  // reset
    mouse(1);  // show
    for (uint32_t i = 0; i < 64000; ++i)
      m.write(0xA0000 + i, static_cast<uint8_t>(i % 251));
    nextFrame();
  }
  void mouse(uint16_t function) {
    CpuRegisters r;
    r.ax = function;
    m.raiseInterrupt(0x33, r);
  }
  // Long enough for the next frame to be due; the machine presents it if anything changed.
  void nextFrame() { m.delay(2 * Machine::FrameInterval); }
  // Marks the kept picture, as nothing but a drawing of the picture would change it.
  void mark() {
    ASSERT_FALSE(host.kept.pixels.empty());
    host.kept.pixels[0] = Untouched;
  }
};

TEST_F(MachineFrames, TheHostsOwnFrameIsTheOnePresented) {
  EXPECT_GE(host.presents, 1);
  EXPECT_EQ(host.presented, &host.kept);
  EXPECT_EQ(host.kept.width, 320);
  EXPECT_EQ(host.kept.pixels, m.renderFrame().pixels);
}

TEST_F(MachineFrames, APointerThatAloneMovedLeavesThePictureAsItWas) {
  mark();
  const uint32_t* storage = host.kept.pixels.data();
  const int presents = host.presents;
  m.pointerMoved(50, 60);
  nextFrame();
  EXPECT_EQ(host.presents, presents + 1) << "a moved pointer is a frame to show";
  EXPECT_EQ(host.kept.pointerX, 50);
  EXPECT_EQ(host.kept.pointerY, 60);
  EXPECT_EQ(host.kept.pixels[0], Untouched) << "the picture was drawn again for the pointer";
  EXPECT_EQ(host.kept.pixels.data(), storage);

  mouse(2);  // hide
  nextFrame();
  EXPECT_EQ(host.presents, presents + 2);
  EXPECT_FALSE(host.kept.pointerVisible);
  EXPECT_EQ(host.kept.pixels[0], Untouched) << "the picture was drawn again for the pointer";
}

TEST_F(MachineFrames, AChangeOfTheCardDrawsThePictureAgainInTheSameStorage) {
  struct Case {
    std::string what;
    std::function<void(Machine&)> change;
  };
  const Case cases[] = {
      {"a byte of video memory", [](Machine& pc) { pc.write(0xA0000 + 5000, 7); }},
      {"a colour of the DAC",
       [](Machine& pc) {
         pc.out(0x3C8, 3);
         for (int component : {10, 20, 30})
           pc.out(0x3C9, static_cast<uint8_t>(component));
       }},
      {"a mode set", [](Machine& pc) { videoBios(pc, 0x13); }},
  };
  for (const Case& c : cases) {
    mark();
    const uint32_t* storage = host.kept.pixels.data();
    const int presents = host.presents;
    c.change(m);
    nextFrame();
    EXPECT_EQ(host.presents, presents + 1) << c.what;
    EXPECT_EQ(host.kept.pixels, m.renderFrame().pixels) << c.what;
    EXPECT_EQ(host.kept.pixels.data(), storage) << c.what << ": a new allocation";
  }
}

TEST_F(MachineFrames, TheBiosCursorAndFontDrawTheTextScreenAgain) {
  struct Case {
    std::string what;
    CpuRegisters call;
  };
  CpuRegisters cursor, font, height;
  cursor.ax = 0x0200;
  cursor.dx = 0x0305;
  font.ax = 0x1110;
  font.bx = 0x1000;
  font.cx = 1;
  font.dx = 'A';
  height.ax = 0x1110;
  height.bx = 0x0800;  // 8 lines: the character height changes too
  height.cx = 0;
  const Case cases[] = {{"the cursor", cursor}, {"a glyph", font}, {"the height", height}};
  videoBios(m, 0x03);
  nextFrame();
  for (const Case& c : cases) {
    mark();
    const int presents = host.presents;
    CpuRegisters r = c.call;
    m.raiseInterrupt(0x10, r);
    nextFrame();
    EXPECT_EQ(host.presents, presents + 1) << c.what;
    EXPECT_NE(host.kept.pixels[0], Untouched) << c.what;
  }
}

TEST_F(MachineFrames, TheStorageServesEveryFrameOnceItHasHeldTheLargest) {
  videoBios(m, 0x03);  // the text screen: 720 x 400, the largest
  nextFrame();
  ASSERT_EQ(host.kept.width, 720);
  const uint32_t* storage = host.kept.pixels.data();
  for (int round = 0; round < 3; ++round) {
    videoBios(m, 0x13);
    m.write(0xA0000, static_cast<uint8_t>(round + 1));
    nextFrame();
    EXPECT_EQ(host.kept.width, 320);
    EXPECT_EQ(host.kept.pixels, m.renderFrame().pixels);
    videoBios(m, 0x03);
    nextFrame();
    EXPECT_EQ(host.kept.width, 720);
    EXPECT_TRUE(host.kept.textMode);
    EXPECT_EQ(host.kept.pixels, m.renderFrame().pixels);
    EXPECT_EQ(host.kept.pixels.data(), storage) << "round " << round << ": a new allocation";
  }
}

TEST_F(MachineFrames, AFrameFromNoMachineIsDrawnWhole) {
  Frame frame;
  frame.pixels.assign(64000, Untouched);
  m.renderFrame(frame);
  EXPECT_EQ(frame.pixels, host.kept.pixels);
  EXPECT_EQ(frame.pictureVersion, host.kept.pictureVersion);
}
}  // namespace
