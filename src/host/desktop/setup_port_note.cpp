/*
 * Words the sound port for the terminal and for the window's title, both through one helper so
 * that the two show it alike.
 */
#include "host/desktop/setup_port_note.h"

#include <cstdio>

namespace {
std::string portText(uint16_t port) {
  // Four hex digits at most, the h and the closing zero take six of the eight bytes: 0x220 becomes
  // 220h.
  char text[8];
  std::snprintf(text, sizeof text, "%Xh", static_cast<unsigned>(port));
  return text;
}
}  // namespace

std::optional<std::string> setupPortNote(const MachineConfig& config, bool settingFound) {
  if (settingFound) return std::nullopt;
  if (!config.soundBase)
    return std::string("the sound setup: this PC has no sound card; choose NO SOUND and SAVE");
  return "the sound setup: the emulated sound card is at port " + portText(*config.soundBase) +
         "; choose that row and SAVE";
}

std::string setupPortTitle(const MachineConfig& config) {
  if (!config.soundBase) return "Zarn - sound setup: no sound card in this PC";
  return "Zarn - sound setup: the sound card is at port " + portText(*config.soundBase);
}
