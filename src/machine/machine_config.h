#pragma once
// The settings of one emulated PC: what is fitted and how it starts.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "machine/folder_map.h"
#include "machine/machine_time.h"

struct MachineConfig {
  // Bytes of conventional memory DOS has free for the program.
  uint32_t freeMemory = 560 * 1024;
  bool mousePresent = true;
  // Base port of the sound card (0x220 as cards were usually jumpered); none when empty.
  std::optional<uint16_t> soundBase = 0x220;
  // Time of day at power-on, in seconds after midnight, and the hundredths of a second beyond
  // them (0..99: DOS gives the time of day to the hundredth).
  uint32_t clockSeconds = 12 * 3600;
  uint8_t clockHundredths = 0;
  // The program's command-line parameters.
  std::vector<std::string> parameters;
  // The text screen before the program starts: up to 25 lines of UTF-8 (code page 437
  // characters). The cursor stands one column after the last character of the last non-blank
  // line. Empty: a DOS prompt.
  std::vector<std::string> startScreen;
  // Its colours, as a text attribute (background x 16 + foreground): light grey on black, as
  // DOS leaves it, unless the user's prompt set others.
  uint8_t startAttribute = 0x07;
  // Where DOS finds the files the program opens by name.
  FolderMap folders;
  // Machine time that every call of the program into the PC costs (an ISA access took about 1 us).
  MachineTime callCost = std::chrono::microseconds(1);
};
