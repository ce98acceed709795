#pragma once
// One thing a person (or a script standing in for one) does to the PC: a key stroke, the mouse
// moved, its buttons changed. A host hands them over when the machine asks; the machine puts
// them where the hardware would (the BIOS keyboard buffer, the mouse driver).
#include <cstdint>

struct InputEvent {
  enum Kind : uint8_t { Key, Pointer, Buttons };
  Kind kind = Key;
  uint8_t ascii = 0;     // Key: as the keyboard interrupt puts it in the BIOS buffer,
  uint8_t scan = 0;      //      the ASCII code (0 for an extended key) and the set 1 scan code
  int x = 0, y = 0;      // Pointer: the screen pixel of 320 x 200 under it
  uint16_t buttons = 0;  // Buttons: the whole mask after the change, 1 left, 2 right

  static InputEvent key(uint8_t ascii, uint8_t scan) { return {Key, ascii, scan, 0, 0, 0}; }
  static InputEvent pointer(int x, int y) { return {Pointer, 0, 0, x, y, 0}; }
  static InputEvent buttonMask(uint16_t mask) { return {Buttons, 0, 0, 0, 0, mask}; }
  bool operator==(const InputEvent&) const = default;
};
