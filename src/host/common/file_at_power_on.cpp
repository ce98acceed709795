#include "host/common/file_at_power_on.h"

#include <algorithm>
#include <cstdint>

#include "machine/dos_files.h"

std::optional<std::string> fileAtPowerOn(const FolderMap& folders, const char* name,
                                         size_t mostBytes) {
  // A DOS of its own, as the machine's will be at power-on: the same look-up, the same checks.
  DosFiles dos(folders);
  uint16_t handle = 0;
  if (dos.open(name, handle) != dos_error::None) return std::nullopt;
  std::string held;
  uint8_t chunk[4096];
  while (held.size() < mostBytes) {
    const auto wanted = static_cast<uint16_t>(std::min(sizeof chunk, mostBytes - held.size()));
    uint16_t got = 0;
    if (dos.read(handle, chunk, wanted, got) != dos_error::None || got == 0) break;
    held.append(reinterpret_cast<const char*>(chunk), got);
  }
  dos.close(handle);
  return held;
}
