#pragma once
// What a player can set for the desktop window. The game's own command line belongs to the
// game (any parameter at all opens its sound setup), so the host reads only the environment.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "host/desktop/renderer_choice.h"

struct DesktopSettings {
  // Window size at start, as a multiple of 320 x 240 (the 320 x 200 picture at 4:3); nothing:
  // the largest that fits the desktop.
  std::optional<int> scale;
  // Whole multiples of 320 x 240 only, with black borders, instead of filling the window.
  bool integerScale = false;
  // ZARN_PAUSE_UNFOCUSED, ZARN_MUTE_UNFOCUSED: the game stands still, or is silent, while the
  // window is not the one the keyboard goes to.
  bool pauseUnfocused = false;
  bool muteUnfocused = false;
  // The sound card's base port, from the A field of BLASTER ("A220 I5 D1 T3").
  std::optional<uint16_t> soundBase;
  // The window as the player left it (window.ini), unless ZARN_SCALE is set: its size when
  // not full screen (0 x 0: from scale), and whether it was full screen.
  int windowWidth = 0;
  int windowHeight = 0;
  bool fullscreen = false;
  // ZARN_RENDERER: which renderer draws the window; nothing: chosen by the machine's GL.
  std::optional<RendererKind> renderer;
  // ZARN_VOLUME: the sound's volume at start, 0 to 100.
  int volume = 100;
  // The sound off at start, as the player left it.
  bool muted = false;
  // Where F12 saves (empty: the current directory), and the file that keeps the window's size.
  std::filesystem::path picturesFolder;
  std::filesystem::path windowFile;
  // Problems with the settings, for a note on standard error; the defaults stand in for them.
  std::string warnings;
};

constexpr int MaxWindowScale = 12;

// Reads ZARN_SCALE, ZARN_INTEGER_SCALE, ZARN_RENDERER, ZARN_PAUSE_UNFOCUSED,
// ZARN_MUTE_UNFOCUSED and BLASTER through getVariable (null when
// unset). An empty value is no setting at all, as "set BLASTER=" clears it under DOS.
DesktopSettings readDesktopSettings(const std::function<const char*(const char*)>& getVariable);
// The environment variable's value; null when it is unset or empty.
const char* environmentSetting(const char* name);
// The A field of a BLASTER setting: the base port in hexadecimal. Nothing when there is none
// or a card cannot sit there (SoundCard::fitsAt).
std::optional<uint16_t> blasterBasePort(const std::string& blaster);
