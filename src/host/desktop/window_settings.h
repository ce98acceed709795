#pragma once
// The window as the player left it, kept in window.ini in the settings folder:
//   [window]
//   fullscreen=0
//   width=960
//   height=720
//   volume=60
//   muted=1
// volume only when it is not the full 100, muted only when the sound was off. Read at start; the
// environment's settings win over it.
#include <filesystem>
#include <optional>
#include <string>

struct WindowSettings {
  bool fullscreen = false;
  // The window's size when it is not full screen; 0 when none is kept.
  int width = 0;
  int height = 0;
  // The sound as the player left it with the volume keys: nothing is the full volume.
  std::optional<int> volume;
  bool muted = false;
};

// The window is never smaller than the 320 x 200 picture at 4:3.
constexpr int SmallestWindowWidth = 320;
constexpr int SmallestWindowHeight = 240;
// Past any desktop of today; a hand-edited size beyond it is not taken.
constexpr int LargestWindowSide = 16384;

// Reads the settings from the file's text; a line it cannot use is left out and told of in
// warnings.
WindowSettings parseWindowSettings(const std::string& text, std::string& warnings);
std::string windowSettingsText(const WindowSettings& settings);
// The settings in file, the defaults when there is none.
WindowSettings readWindowSettings(const std::filesystem::path& file, std::string& warnings);
// Writes the settings when they differ from the file's: a temporary file renamed over the old
// one, so that the old settings stand whenever the write fails. Makes the folder if missing.
bool writeWindowSettings(const std::filesystem::path& file, const WindowSettings& settings);
