#pragma once
// The sound's volume, a host setting the game knows nothing of: Ctrl+Minus and Ctrl+Plus in
// steps, Ctrl+M to mute, ZARN_VOLUME at start.
#include <cstdint>
#include <optional>
#include <span>
#include <string>

constexpr int VolumeStep = 10;
constexpr int FullVolume = 100;

struct Volume {
  int level = FullVolume;  // 0 to 100
  bool muted = false;
  // What is heard, 0 to 100.
  int heard() const { return muted ? 0 : level; }
};

// A level of 0 to 100 from ZARN_VOLUME's text; nothing when it is no such number.
std::optional<int> volumeFromText(const std::string& text);
// The level steps up or down, kept within 0 to 100; a step unmutes.
Volume stepped(Volume volume, int steps);
// What the window's title says for a moment after a change.
std::string volumeTitle(const Volume& volume);
// Scales signed 16-bit samples to the percentage heard.
void applyVolume(std::span<int16_t> samples, int heardPercent);
