#pragma once
// A short fingerprint of what the monitor shows, for machines that run the same game apart to
// check that they still agree: 64-bit FNV-1a over the picture's colour indices as the card holds
// them (the 64,000 pixels of mode 13h, or the 4,000 bytes of the text screen's characters and
// attributes and its cursor's cell) and then the 768 bytes of the DAC's colour table.
#include <cstdint>
#include <optional>
#include <span>

#include "machine/machine_time.h"

class Vga;

uint64_t fnv1a(std::span<const uint8_t> bytes, uint64_t hash = 0xcbf29ce484222325ull);
uint64_t frameDigest(const Vga& vga);

// When a machine hands in its digest: at the first asking for input at or after each whole
// second of machine time, so that machines running the same inputs give them at the same times.
class DigestTimes {
 public:
  // The time of a digest due at this asking (now itself), or nothing.
  std::optional<MachineTime> due(MachineTime now) {
    if (now < next_) return std::nullopt;
    next_ = std::chrono::duration_cast<std::chrono::seconds>(now) + std::chrono::seconds(1);
    return now;
  }

 private:
  MachineTime next_{std::chrono::seconds(1)};
};
