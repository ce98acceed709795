#include "platform/keyboard.h"

#include "platform/interrupts.h"
#include "platform/platform_state.h"

namespace {
// The second half of an extended key, handed out by the next readKey.
uint8_t pendingScan = 0;
}  // namespace

void startKeyboard() {
  pendingScan = 0;
}

bool keyPressed() {
  if (pendingScan != 0) return true;
  Registers r;
  r.ax = 0x0100;
  interrupt(0x16, r);
  return (r.flags & 0x0040) == 0;
}

uint8_t readKey() {
  if (pendingScan != 0) {
    uint8_t scan = pendingScan;
    pendingScan = 0;
    return scan;
  }
  Registers r;
  r.ax = 0x0000;
  interrupt(0x16, r);
  uint8_t ascii = lowByte(r.ax);
  if (ascii == 0) pendingScan = highByte(r.ax);
  return ascii;
}
