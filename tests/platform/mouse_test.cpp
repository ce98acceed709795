// mouseCall and MouseState: the function number in result, the four fields through AX, BX,
// CX and DX of interrupt 33h and back.
#include "platform/mouse.h"

#include <gtest/gtest.h>

#include "host/headless/headless_pc.h"

namespace {
// Each test sets the global MouseState, makes a mouseCall and checks both ends: the registers
// recorded in the machine's interrupt log and the fields that come back. SetUp clears MouseState
// because it outlives a single test, and turns the log on because lastInterrupt searches it.
// Whether the pointer shows is read from a rendered frame.
class MouseCall : public ::testing::Test {
 protected:
  HeadlessPc pc;
  void SetUp() override {
    MouseState = MouseRecord{};
    pc.machine().portLog.enabled = true;
  }
  // Walks the log from its newest entry back, passing over entries of other kinds, and throws if
  // no interrupt is there. For an interrupt, port holds its number and value holds AX.
  const PortLogEntry& lastInterrupt() {
    auto& e = pc.machine().portLog.entries;
    for (auto it = e.rbegin(); it != e.rend(); ++it)
      if (it->kind == PortLogEntry::Interrupt) return *it;
    throw std::runtime_error("no interrupt raised");
  }
};

TEST_F(MouseCall, ResetGivesANonZeroResultWithADriver) {
  mouseCall(MouseReset);
  EXPECT_EQ(lastInterrupt().port, 0x33);
  EXPECT_EQ(lastInterrupt().value, 0) << "AX = function 0";
  EXPECT_NE(MouseState.result, 0);
  EXPECT_FALSE(pc.machine().renderFrame().pointerVisible);
}

TEST_F(MouseCall, FieldsGoOutInTheRegistersAndComeBack) {
  mouseCall(MouseReset);
  // Three different values, so that two swapped registers would show.
  MouseState.buttons = 0x1111;
  MouseState.x = 0x2222;
  MouseState.y = 0x3333;
  mouseCall(MouseShowCursor);
  const PortLogEntry& e = lastInterrupt();
  EXPECT_EQ(e.value, 1);
  EXPECT_EQ(e.bx, 0x1111);
  EXPECT_EQ(e.cx, 0x2222);
  EXPECT_EQ(e.dx, 0x3333);
  // Show changes no register: the fields come back as they went, result is AX = 1.
  EXPECT_EQ(MouseState.result, 1);
  EXPECT_EQ(MouseState.buttons, 0x1111);
  EXPECT_EQ(MouseState.x, 0x2222);
  EXPECT_EQ(MouseState.y, 0x3333);
  EXPECT_TRUE(pc.machine().renderFrame().pointerVisible);
}

TEST_F(MouseCall, ReadFillsButtonsAndPosition) {
  mouseCall(MouseReset);
  pc.machine().pointerMoved(300, 150);
  pc.machine().buttonsChanged(3);
  mouseCall(MouseRead);
  EXPECT_EQ(MouseState.buttons, 3);
  EXPECT_EQ(MouseState.x, 600) << "two units a pixel";
  EXPECT_EQ(MouseState.y, 150);
}

TEST_F(MouseCall, HideAndShowNestAroundDrawing) {
  mouseCall(MouseReset);
  mouseCall(MouseShowCursor);
  mouseCall(MouseHideCursor);  // computerMove
  mouseCall(MouseHideCursor);  // makeMove inside it
  mouseCall(MouseShowCursor);
  // The driver keeps a count and shows the pointer at 0: reset gives -1, show 0, two hides -2, and
  // this show only -1.
  EXPECT_FALSE(pc.machine().renderFrame().pointerVisible);
  mouseCall(MouseShowCursor);
  EXPECT_TRUE(pc.machine().renderFrame().pointerVisible);
}

TEST(MouseCallWithoutMouse, ResetLeavesResultZero) {
  MachineConfig config;
  config.mousePresent = false;
  HeadlessPc pc(config);
  MouseState = MouseRecord{};
  // A value other than 0 beforehand, so the zero checked below must come from the call.
  MouseState.result = 0x55;
  mouseCall(MouseReset);
  EXPECT_EQ(MouseState.result, 0);
}
}  // namespace
