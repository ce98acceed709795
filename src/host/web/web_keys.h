#pragma once
// The page's keys as the BIOS keyboard service hands them to a DOS program: an ASCII code and
// the scan code (the PC keyboard's set 1) of the key in the same place.
#include <cstdint>
#include <optional>
#include <string_view>

struct WebKey {
  uint8_t ascii = 0;
  uint8_t scan = 0;
};

// The modifier keys held with a key, as the page reports them.
enum WebModifier : unsigned { ModShift = 1, ModCtrl = 2, ModAlt = 4, ModMeta = 8, ModNumLock = 16 };

// code: the key's place (KeyboardEvent.code, "KeyA", "Escape"); typed: what it types in the
// player's layout (KeyboardEvent.key, "a", "Escape"). Nothing for keys the PC did not have and
// for characters outside ASCII.
std::optional<WebKey> biosKeyFor(std::string_view code, std::string_view typed, unsigned modifiers);
