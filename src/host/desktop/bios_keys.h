#pragma once
// The window's keys as the PC keys in their places, and what the BIOS keyboard service hands a
// DOS program for them. Keys with no character (function keys, arrows, the editing block, Alt
// with a letter) come with ASCII 0, so that the program reads 0 and then the scan code.
#include <SDL.h>

#include <cstdint>
#include <optional>

#include "host/common/pc_keys.h"

// The PC key in the place of this key; nothing for keys the PC did not have.
std::optional<PcKey> pcKeyAt(SDL_Scancode key);
// The scan code of the PC key in the place of this key; 0 for keys the PC did not have.
uint8_t pcScanCode(SDL_Scancode key);
// A key that types no text, or a typed key with Ctrl or Alt held: its BIOS code, if the BIOS
// gave one. Keys that type text come through biosKeyForText instead.
std::optional<BiosKey> biosKeyForPress(const SDL_Keysym& key);
// One typed character (as the keyboard layout made it), with the scan code of the key pressed
// for it; nothing for characters outside ASCII.
std::optional<BiosKey> biosKeyForText(const char* text, uint8_t scan);
