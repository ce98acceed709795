/*
 * Fills all 25 rows of 80 cells through the machine's write, blanks included, so nothing of an
 * earlier screen remains. The cursor then goes just after the last non-blank character, and its
 * place is stored twice: in the BIOS's memory and in the VGA.
 */
#include "machine/start_screen.h"

#include <string>
#include <string_view>
#include <vector>

#include "machine/cp437.h"
#include "machine/machine.h"

void showStartScreen(Machine& machine) {
  std::vector<std::string> lines = machine.config().startScreen;
  if (lines.empty()) lines = {"", "C:\\>cd \\games\\zarn", "", "C:\\GAMES\\ZARN>"};
  uint8_t* ram = machine.ram();
  int cursorColumn = 0, cursorRow = 0;
  for (int row = 0; row < 25; ++row) {
    std::vector<char32_t> text;
    if (row < static_cast<int>(lines.size())) {
      std::string_view line = lines[row];
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);  // a DOS line end
      text = decodeUtf8(line);
    }
    int last = -1;
    for (int column = 0; column < 80; ++column) {
      int code = ' ';
      if (column < static_cast<int>(text.size())) {
        // A character that code page 437 lacks comes back negative and is shown as a question
        // mark.
        code = unicodeToCp437(text[column]);
        if (code < 0) code = '?';
      }
      // Trailing spaces don't count. The default's last line has 14 characters in row 3, so last
      // is 13 and the cursor lands on column 14, cell 254.
      if (code != ' ') last = column;
      uint32_t cell = 0xB8000 + static_cast<uint32_t>(row * 80 + column) * 2;
      machine.write(cell, static_cast<uint8_t>(code));
      machine.write(cell + 1, machine.config().startAttribute);
    }
    if (last >= 0) {
      cursorRow = row;
      cursorColumn = last + 1;
    }
  }
  // A line that fills all 80 columns leaves the cursor at the start of the next row.
  if (cursorColumn >= 80) {
    cursorColumn = 0;
    cursorRow = cursorRow < 24 ? cursorRow + 1 : 24;
  }
  ram[memory_map::CursorPositions] = static_cast<uint8_t>(cursorColumn);
  ram[memory_map::CursorPositions + 1] = static_cast<uint8_t>(cursorRow);
  machine.vga.setCursorCell(static_cast<uint16_t>(cursorRow * 80 + cursorColumn));
}
