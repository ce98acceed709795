/*
 * Folds every sample into a digest but prints only the first few, keeping the line short for
 * blocks of any length.
 */
#include "host/common/audio_block_line.h"

#include <algorithm>
#include <cstdio>

#include "host/common/time_text.h"

std::string audioBlockLine(MachineTime time, uint32_t rate, std::span<const uint8_t> samples) {
  uint64_t digest = 0xCBF29CE484222325ull;  // FNV-1a, 64 bits
  // XOR comes before the multiplication; the other order would give different digests.
  for (uint8_t sample : samples)
    digest = (digest ^ sample) * 0x100000001B3ull;
  char digestText[24];
  std::snprintf(digestText, sizeof digestText, "%016llX", static_cast<unsigned long long>(digest));
  std::string line = timeText(time) + " rate=" + std::to_string(rate) +
                     " samples=" + std::to_string(samples.size()) + " fnv=" + digestText +
                     " first=";
  // An empty block leaves nothing after "first=".
  size_t shown = std::min<size_t>(samples.size(), 16);
  for (size_t i = 0; i < shown; ++i) {
    // Two digits and the terminator.
    char hex[4];
    std::snprintf(hex, sizeof hex, "%02X", samples[i]);
    if (i > 0) line += ' ';
    line += hex;
  }
  return line;
}
