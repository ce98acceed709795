// The mouse driver on INT 33h, functions 0 to 3: reset, the show/hide count, position and
// buttons with the driver's defaults for mode 13h.
#include <gtest/gtest.h>

#include "host/headless/headless_pc.h"
#include "support/video_bios.h"

namespace {
class MouseDriverTest : public ::testing::Test {
 protected:
  HeadlessPc pc;
  Machine& m = pc.machine();

  CpuRegisters call(uint16_t function) {
    CpuRegisters r;
    r.ax = function;
    m.raiseInterrupt(0x33, r);
    return r;
  }
  bool shown() { return m.renderFrame().pointerVisible; }
};

TEST_F(MouseDriverTest, ResetReportsTheDriverAndLeavesThePointerHidden) {
  CpuRegisters r = call(0);
  EXPECT_EQ(r.ax, 0xFFFF);
  EXPECT_EQ(r.bx, 2) << "two buttons";
  EXPECT_FALSE(shown());
  call(1);
  EXPECT_TRUE(shown());
}

TEST_F(MouseDriverTest, ShownOnlyWhenEveryHideHasHadItsShow) {
  call(0);
  // Each row: a function, then whether the pointer shows after it.
  struct Step {
    uint16_t function;
    bool shown;
  };
  const Step steps[] = {{1, true},  {2, false}, {2, false}, {1, false}, {1, true},  {1, true},
                        {2, false}, {1, true},  {0, false}, {2, false}, {1, false}, {1, true}};
  int i = 0;
  for (Step s : steps) {
    call(s.function);
    EXPECT_EQ(shown(), s.shown) << "step " << i;
    ++i;
  }
}

TEST_F(MouseDriverTest, ShowBeforeResetShowsNothing) {
  call(1);
  EXPECT_FALSE(shown());
}

TEST_F(MouseDriverTest, ReadGivesButtonsAndTwoUnitsAPixelAcross) {
  call(0);
  struct Case {
    int x, y;
    uint16_t buttons;
    uint16_t cx, dx;
  };
  for (Case c : {Case{0, 0, 0, 0, 0}, Case{160, 100, 1, 320, 100}, Case{319, 199, 2, 638, 199},
                 Case{400, 250, 3, 638, 199}, Case{-5, -1, 0, 0, 0}}) {
    m.pointerMoved(c.x, c.y);
    m.buttonsChanged(c.buttons);
    CpuRegisters r = call(3);
    EXPECT_EQ(r.bx, c.buttons);
    EXPECT_EQ(r.cx, c.cx) << c.x;
    EXPECT_EQ(r.dx, c.dx) << c.y;
  }
}

TEST_F(MouseDriverTest, APositionInTheDriversUnitsIsKeptWithinItsRange) {
  // A mouse moves in mickeys: x can be odd, up to 639, though a pixel is two units wide.
  call(0);
  struct Case {
    int x, y;
    uint16_t cx, dx;
    int pixelX;
  };
  for (Case c : {Case{639, 199, 639, 199, 319}, Case{640, 200, 639, 199, 319}, Case{1, 1, 1, 1, 0},
                 Case{0, 0, 0, 0, 0}, Case{-1, -1, 0, 0, 0}, Case{5000, -5000, 639, 0, 319}}) {
    m.mouse.setPosition(c.x, c.y);
    CpuRegisters r = call(3);
    EXPECT_EQ(r.cx, c.cx) << c.x;
    EXPECT_EQ(r.dx, c.dx) << c.y;
    EXPECT_EQ(m.mouse.pixelX(), c.pixelX) << c.x;
  }
}

TEST_F(MouseDriverTest, AReadGivesOneMomentsPosition) {
  // Polls that see nothing new let the PC idle, and a move can come in during the idle of a
  // read: that read still reports the position it found, x and y together.
  call(0);
  m.pointerMoved(0, 0);
  pc.at(std::chrono::seconds(1), [](Machine& machine) { machine.pointerMoved(100, 50); });
  int moved = 0;
  for (int i = 0; i < 2000 && moved < 3; ++i) {
    CpuRegisters r = call(3);
    const bool before = r.cx == 0 && r.dx == 0;
    const bool after = r.cx == 200 && r.dx == 50;
    ASSERT_TRUE(before || after) << "read " << i << ": " << r.cx << ", " << r.dx;
    moved += after;
  }
  EXPECT_EQ(moved, 3) << "the move was seen";
}

TEST_F(MouseDriverTest, ResetCentresThePointer) {
  m.pointerMoved(10, 10);
  call(0);
  CpuRegisters r = call(3);
  EXPECT_EQ(r.cx, 320);
  EXPECT_EQ(r.dx, 100);
}

TEST_F(MouseDriverTest, FramePutsThePointerWhereTheDriverHasIt) {
  // The host draws the pointer on the frame: at the driver's pixel in mode 13h, scaled to the
  // 720 x 400 picture of the text screen, corner to corner.
  struct Case {
    uint16_t mode;
    int x, y;
    int frameX, frameY;
  };
  for (Case c :
       {Case{0x13, 0, 0, 0, 0}, Case{0x13, 319, 199, 319, 199}, Case{0x13, 160, 100, 160, 100},
        Case{0x03, 0, 0, 0, 0}, Case{0x03, 319, 199, 717, 398}, Case{0x03, 160, 100, 360, 200}}) {
    videoBios(m, c.mode);
    call(0);
    call(1);
    m.pointerMoved(c.x, c.y);
    const Frame frame = m.renderFrame();
    EXPECT_TRUE(frame.pointerVisible);
    EXPECT_EQ(frame.pointerX, c.frameX) << "mode " << c.mode << " x " << c.x;
    EXPECT_EQ(frame.pointerY, c.frameY) << "mode " << c.mode << " y " << c.y;
  }
}

TEST(MouseDriverAbsent, ResetLeavesAxZeroAndNothingAnswers) {
  MachineConfig config;
  config.mousePresent = false;
  HeadlessPc pc(config);
  CpuRegisters r;
  r.ax = 0;
  pc.machine().raiseInterrupt(0x33, r);
  EXPECT_EQ(r.ax, 0);
  r.ax = 1;
  pc.machine().raiseInterrupt(0x33, r);
  EXPECT_FALSE(pc.machine().renderFrame().pointerVisible);
}
}  // namespace
