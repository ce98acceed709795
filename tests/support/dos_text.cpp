/*
 * Gathers a file's whole text through DOS calls, 256 bytes at a time, until a read fails or brings
 * nothing.
 */
#include "support/dos_text.h"

#include <cstdint>

#include "platform/files.h"

std::string dosText(const char* name) {
  uint16_t handle = 0;
  if (dosOpen(name, handle) != DosError::None) return "<none>";
  std::string text;
  uint8_t chunk[256];
  uint16_t got = 0;
  while (dosRead(handle, chunk, sizeof chunk, got) == DosError::None && got > 0)
    text.append(reinterpret_cast<const char*>(chunk), got);
  dosClose(handle);
  return text;
}
