#pragma once
// The page's keys as the PC keys in their places, and what the BIOS keyboard service hands a
// DOS program for them. Keys with no character (function keys, arrows, the editing block, Alt
// with a letter) come with ASCII 0, so that the program reads 0 and then the scan code.
#include <optional>
#include <string_view>

#include "host/common/pc_keys.h"

// The modifier keys held with a key, as the page reports them.
enum WebModifier : unsigned { ModShift = 1, ModCtrl = 2, ModAlt = 4, ModMeta = 8 };

// The PC key in the place the browser names (KeyboardEvent.code: "KeyA", "Escape",
// "Numpad7"); nothing for keys the PC did not have.
std::optional<PcKey> pcKeyAt(std::string_view code);
// typed: what the key types in the player's layout (KeyboardEvent.key: "a", "Escape", "Home"
// for the keypad's 7 without Num Lock). Nothing for characters outside ASCII.
std::optional<BiosKey> biosKeyFor(std::string_view code, std::string_view typed,
                                  unsigned modifiers);
