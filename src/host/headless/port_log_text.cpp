/*
 * Formats one logged access as the machine's time text followed by a part that depends on its
 * kind.
 */
#include "host/headless/port_log_text.h"

#include <cstdio>

#include "host/common/time_text.h"

std::string portLogLine(const PortLogEntry& entry) {
  // The machine logs these four kinds and no other.
  char text[96] = "";
  switch (entry.kind) {
    case PortLogEntry::In:
      // The mask keeps a byte access at two digits whatever the upper bits of value hold.
      std::snprintf(text, sizeof text, " in %04X %02X", entry.port, entry.value & 0xFF);
      break;
    case PortLogEntry::Out:
      std::snprintf(text, sizeof text, " out %04X %02X", entry.port, entry.value & 0xFF);
      break;
    case PortLogEntry::OutWord:
      std::snprintf(text, sizeof text, " outw %04X %04X", entry.port, entry.value);
      break;
    case PortLogEntry::Interrupt:
      // For an interrupt, port carries its number and value carries AX.
      std::snprintf(text, sizeof text, " int %02X ax=%04X bx=%04X cx=%04X dx=%04X es=%04X bp=%04X",
                    entry.port, entry.value, entry.bx, entry.cx, entry.dx, entry.es, entry.bp);
      break;
  }
  return timeText(entry.time) + text;
}
