/*
 * Gathers the run's end state from the machine, its BIOS memory and the console into one text.
 */
#include "host/headless/run_report.h"

#include <cstdio>

#include "machine/machine.h"
#include "platform/console.h"

std::string reportText(Machine& machine, std::optional<int> exitCode) {
  const uint8_t* ram = machine.ram();
  char attribute[8];
  std::snprintf(attribute, sizeof attribute, "0x%02X", textAttribute());
  std::string text;
  text += "exit=" + (exitCode ? std::to_string(*exitCode) : std::string("running")) + "\n";
  text += std::string("mode=") + (machine.vga.textMode() ? "text" : "graphics") + "\n";
  // The column is the first byte and the row the second, both counted from 0: bytes 4 and 9 print
  // as 5,10.
  text += "cursor=" + std::to_string(ram[memory_map::CursorPositions] + 1) + "," +
          std::to_string(ram[memory_map::CursorPositions + 1] + 1) + "\n";
  text += std::string("attribute=") + attribute + "\n";
  text +=
      "time=" +
      std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(machine.now()).count()) +
      "\n";
  return text;
}
