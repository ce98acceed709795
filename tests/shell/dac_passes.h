#pragma once
// The whole palettes written to the DAC, read back out of a port log: every run of 768 data
// writes that starts with the write index set to 0.
#include <array>
#include <cstdint>
#include <vector>

#include "machine/port_log.h"

struct DacPass {
  MachineTime time{};  // when its first entry was written
  std::array<uint8_t, 768> colours{};
};

inline std::vector<DacPass> dacPasses(const PortLog& log) {
  std::vector<DacPass> passes;
  DacPass current;
  int written = -1;
  for (const PortLogEntry& e : log.entries) {
    if (e.kind != PortLogEntry::Out) continue;
    if (e.port == 0x3C8) {
      if (e.value == 0) {
        written = 0;
        current.time = e.time;
      }
    } else if (e.port == 0x3C9 && written >= 0) {
      current.colours[static_cast<size_t>(written++)] = static_cast<uint8_t>(e.value);
      if (written == 768) {
        passes.push_back(current);
        written = -1;
      }
    }
  }
  return passes;
}
