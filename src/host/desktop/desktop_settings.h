#pragma once
// What a player can set for the desktop window. The game's own command line belongs to the
// game (any parameter at all opens its sound setup), so the host reads only the environment.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

struct DesktopSettings {
  // Window size at start, as a multiple of 320 x 240 (the 320 x 200 picture at 4:3).
  int scale = 3;
  // Whole multiples of 320 x 240 only, with black borders, instead of filling the window.
  bool integerScale = false;
  // The sound card's base port, from the A field of BLASTER ("A220 I5 D1 T3").
  std::optional<uint16_t> soundBase;
  // Problems with the settings, for a note on standard error; the defaults stand in for them.
  std::string warnings;
};

constexpr int MaxWindowScale = 12;

// Reads ZARN_SCALE, ZARN_INTEGER_SCALE and BLASTER through getVariable (null when unset). An
// empty value is no setting at all, as "set BLASTER=" clears it under DOS.
DesktopSettings readDesktopSettings(const std::function<const char*(const char*)>& getVariable);
// The environment variable's value; null when it is unset or empty.
const char* environmentSetting(const char* name);
// The A field of a BLASTER setting: the base port in hexadecimal. Nothing when there is none
// or a card cannot sit there (SoundCard::fitsAt).
std::optional<uint16_t> blasterBasePort(const std::string& blaster);
