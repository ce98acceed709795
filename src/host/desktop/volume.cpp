/*
 * Reads, steps, words and applies a volume in whole percent; the functions work on what they are
 * handed and keep nothing between calls.
 */
#include "host/desktop/volume.h"

#include <algorithm>

std::optional<int> volumeFromText(const std::string& text) {
  // Three digits at most keep value at 999 or below, so it cannot overflow before the range check.
  if (text.empty() || text.size() > 3) return std::nullopt;
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  if (value > FullVolume) return std::nullopt;
  return value;
}

Volume stepped(Volume volume, int steps) {
  // From 95 a step up makes 105, which is brought back to 100.
  volume.level = std::clamp(volume.level + steps * VolumeStep, 0, FullVolume);
  volume.muted = false;
  return volume;
}

std::string volumeTitle(const Volume& volume) {
  if (volume.muted) return "Zarn - sound off";
  return "Zarn - volume " + std::to_string(volume.level) + "%";
}

void applyVolume(std::span<int16_t> samples, int heardPercent) {
  // At full volume the samples are left untouched. Below it the product is worked out as an int,
  // so -32768 at 50 gives -1638400 and then -16384.
  if (heardPercent >= FullVolume) return;
  for (int16_t& sample : samples)
    sample = static_cast<int16_t>(sample * heardPercent / FullVolume);
}
