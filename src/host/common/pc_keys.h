#pragma once
// The keys of the PC keyboard by name, and what the BIOS keyboard service hands a DOS program
// for each: an ASCII code and the key's scan code (the PC keyboard's set 1). Every host maps
// its own keys into these names: the desktop its window's keys, zarn-sim its script's words.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct BiosKey {
  uint8_t ascii = 0;  // 0 for a key with no character: the program reads 0, then the scan code
  uint8_t scan = 0;   // the key's make code in scan code set 1
  bool operator==(const BiosKey&) const = default;
};

struct PcKey {
  std::string_view name;  // lower case: "a", "7", "esc", "enter", "f1", "kp7", "pageup"
  uint8_t scan = 0;
  uint8_t ascii = 0;    // pressed alone (the keypad with Num Lock on)
  uint8_t shifted = 0;  // with Shift held (US layout)
};

// The key of that name, in any case; nothing for a name the PC keyboard has no key for.
std::optional<PcKey> pcKeyNamed(std::string_view name);

// What the BIOS gives for a key, typed alone or with Shift.
BiosKey biosKeyOf(const PcKey& key, bool shift = false);

// A key as a script or a recording names it: a letter or digit as itself (an upper-case letter
// as the shifted key), any other key by its name in any case ("esc", "Enter", "f10", "up").
std::optional<BiosKey> biosKeyNamed(std::string_view name);

// The other way: the name of a key that gives these codes, for a script or recording to write;
// nothing for codes that no key gives alone, nor a letter with Shift (Ctrl C, Shift 1).
std::optional<std::string> keyNameFor(const BiosKey& key);
