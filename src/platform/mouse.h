#pragma once
// The DOS mouse driver, interrupt 33h: one record and one call.
#include <cstdint>

struct MouseRecord {
  uint16_t result = 0;   // the function number before a call, AX after it
  uint16_t buttons = 0;  // BX: bit 0 left, bit 1 right
  uint16_t x = 0;        // CX: 0..639 in mode 13h, two units a pixel
  uint16_t y = 0;        // DX: 0..199
};

extern MouseRecord MouseState;

enum MouseFunction : uint8_t {
  MouseReset = 0,
  MouseShowCursor = 1,
  MouseHideCursor = 2,
  MouseRead = 3,
};

// Loads AX, BX, CX, DX from MouseState (AX = function), raises interrupt 33h, stores them back.
void mouseCall(uint8_t function);
