#pragma once
// What a port log says about the DAC and the mouse driver.
#include <cstdint>
#include <optional>
#include <vector>

#include "machine/port_log.h"

struct DacWrite {
  uint8_t index, red, green, blue;
  MachineTime time{};
  bool operator==(const DacWrite& o) const {
    return index == o.index && red == o.red && green == o.green && blue == o.blue;
  }
};

// Every entry written through 3C8h and three data writes to 3C9h, in order.
inline std::vector<DacWrite> dacWrites(const PortLog& log) {
  std::vector<DacWrite> writes;
  std::optional<DacWrite> pending;
  int component = 0;
  for (const PortLogEntry& e : log.entries) {
    if (e.kind != PortLogEntry::Out) continue;
    if (e.port == 0x3C8) {
      pending = DacWrite{static_cast<uint8_t>(e.value), 0, 0, 0, e.time};
      component = 0;
    } else if (e.port == 0x3C9 && pending) {
      uint8_t v = static_cast<uint8_t>(e.value);
      if (component == 0) pending->red = v;
      if (component == 1) pending->green = v;
      if (component == 2) {
        pending->blue = v;
        writes.push_back(*pending);
        pending->index = static_cast<uint8_t>(pending->index + 1);
        component = -1;
      }
      ++component;
    }
  }
  return writes;
}

// The mouse functions called (AX of every INT 33h), with their times.
struct MouseCallSeen {
  uint16_t function;
  MachineTime time;
};
inline std::vector<MouseCallSeen> mouseCalls(const PortLog& log) {
  std::vector<MouseCallSeen> calls;
  for (const PortLogEntry& e : log.entries)
    if (e.kind == PortLogEntry::Interrupt && e.port == 0x33) calls.push_back({e.value, e.time});
  return calls;
}

// Any access to the sound card's ports (2x6h..2xEh) or the DMA controller (00h..0Fh, 83h).
inline bool soundPortsTouched(const PortLog& log) {
  for (const PortLogEntry& e : log.entries) {
    if (e.kind == PortLogEntry::Interrupt) continue;
    if (e.port >= 0x200 && e.port <= 0x26F) return true;
    if (e.port <= 0x0F || e.port == 0x83) return true;
  }
  return false;
}
