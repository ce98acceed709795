#pragma once
// The DOS mouse driver (INT 33h), functions 0 to 3, with the driver's defaults for mode 13h:
// x 0..639 (two units a pixel), y 0..199.
#include <cstdint>

#include "machine/cpu_registers.h"

class Machine;

class MouseDriver {
 public:
  explicit MouseDriver(Machine& machine);
  void attach();

  void setPointer(int pixelX, int pixelY);
  // The position in the driver's own units (x 0..639, y 0..199): a mouse moves in mickeys,
  // so x can be odd even though a pixel is two units wide.
  void setPosition(int x, int y);
  void setButtons(uint16_t mask) { buttons_ = mask; }
  uint16_t buttons() const { return buttons_; }
  bool pointerVisible() const { return installed_ && showCount_ >= 0; }
  int pixelX() const { return x_ / 2; }
  int pixelY() const { return y_; }

 private:
  void call(CpuRegisters& r);

  Machine& machine_;
  bool installed_ = false;  // reset has run
  int showCount_ = -1;      // shown at 0; reset leaves it at -1, hidden as after one hide
  uint16_t x_ = 320;
  uint16_t y_ = 100;
  uint16_t buttons_ = 0;
  // What the last read reported, so that a poll that sees nothing new can be told.
  uint16_t reportedX_ = 0xFFFF, reportedY_ = 0xFFFF, reportedButtons_ = 0xFFFF;
};
