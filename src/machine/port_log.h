#pragma once
// A record of every port access and software interrupt, in order, with its machine time.
#include <cstdint>
#include <vector>

#include "machine/machine_time.h"

struct PortLogEntry {
  enum Kind : uint8_t { In, Out, OutWord, Interrupt };
  MachineTime time{0};
  Kind kind = In;
  uint16_t port = 0;   // the port, or the interrupt number
  uint16_t value = 0;  // the byte or word, or AX of an interrupt as raised
  uint16_t bx = 0, cx = 0, dx = 0, es = 0, bp = 0;  // interrupts only
};

class PortLog {
 public:
  bool enabled = false;
  std::vector<PortLogEntry> entries;

  void add(const PortLogEntry& entry) {
    if (enabled) entries.push_back(entry);
  }
  void clear() { entries.clear(); }
};
