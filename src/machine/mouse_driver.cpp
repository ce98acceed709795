#include "machine/mouse_driver.h"

#include <algorithm>

#include "machine/machine.h"

MouseDriver::MouseDriver(Machine& machine) : machine_(machine) {}

void MouseDriver::attach() {
  // Without a pointing device no driver is loaded: the vector points at an IRET and AX comes
  // back as the caller set it, 0 for a reset.
  if (!machine_.config().mousePresent) return;
  machine_.setInterruptHandler(0x33, [this](CpuRegisters& r) { call(r); });
}

void MouseDriver::setPointer(int pixelX, int pixelY) {
  setPosition(std::clamp(pixelX, 0, 319) * 2, pixelY);
}

void MouseDriver::setPosition(int x, int y) {
  x_ = static_cast<uint16_t>(std::clamp(x, 0, 639));
  y_ = static_cast<uint16_t>(std::clamp(y, 0, 199));
}

void MouseDriver::call(CpuRegisters& r) {
  switch (r.ax) {
    case 0:  // reset: driver present, two buttons, pointer centred and hidden
      installed_ = true;
      showCount_ = -1;
      x_ = 320;
      y_ = 100;
      r.ax = 0xFFFF;
      r.bx = 2;
      break;
    case 1:  // show: one hide undone; the count never goes above 0
      showCount_ = std::min(showCount_ + 1, 0);
      break;
    case 2:  // hide
      --showCount_;
      break;
    case 3: {  // read position and buttons
      bool changed = buttons_ != reportedButtons_ || x_ != reportedX_ || y_ != reportedY_;
      r.bx = reportedButtons_ = buttons_;
      r.cx = reportedX_ = x_;
      r.dx = reportedY_ = y_;
      machine_.programPolled(changed);
      break;
    }
    default:
      break;
  }
}
