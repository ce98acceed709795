/*
 * Writes characters straight into text memory and goes to INT 10h only for the cursor and the
 * mode. The BIOS keeps the position: a write fetches it, moves a local copy along through put and
 * stores it once at the end. Only the colours live here.
 */
#include "platform/console.h"

#include "platform/interrupts.h"
#include "platform/memory.h"
#include "platform/platform_state.h"

namespace {
// The console's colours: the attribute output uses, and the one found at start-up.
uint8_t currentAttribute = 0x07;
uint8_t normalAttribute = 0x07;

void biosCursor(uint8_t& column, uint8_t& row) {
  Registers r;
  r.ax = 0x0300;
  interrupt(0x10, r);
  column = lowByte(r.dx);
  row = highByte(r.dx);
}

void setBiosCursor(uint8_t column, uint8_t row) {
  Registers r;
  r.ax = 0x0200;
  r.dx = makeWord(row, column);
  interrupt(0x10, r);
}

FarPtr cellAt(uint8_t column, uint8_t row) {
  return FarPtr{TextMemory.segment, static_cast<uint16_t>((row * 80 + column) * 2)};
}

// Copies upwards in memory, so each word is read from the row below before that row is itself
// overwritten. The freed bottom row takes the current attribute.
void scrollUp() {
  for (uint16_t offset = 0; offset < 24 * 160; offset += 2)
    pokeWord(FarPtr{TextMemory.segment, offset},
             peekWord(FarPtr{TextMemory.segment, static_cast<uint16_t>(offset + 160)}));
  for (uint8_t column = 0; column < 80; ++column)
    pokeWord(cellAt(column, 24), makeWord(currentAttribute, ' '));
}

// Column and row count from 0 here. A line feed keeps the column, so a new line needs the carriage
// return too; other control codes are drawn as characters. Filling the last cell of row 24 scrolls
// at once.
void put(char c, uint8_t& column, uint8_t& row) {
  if (c == '\r') {
    column = 0;
    return;
  }
  if (c == '\n') {
    ++row;
  } else {
    pokeWord(cellAt(column, row), makeWord(currentAttribute, static_cast<uint8_t>(c)));
    if (++column >= 80) {
      column = 0;
      ++row;
    }
  }
  if (row >= 25) {
    scrollUp();
    row = 24;
  }
}
}  // namespace

void startConsole() {
  uint8_t column = 0, row = 0;
  biosCursor(column, row);
  // The console takes its colour from the cell under the cursor, without the blink bit.
  normalAttribute = peekByte(farAdd(cellAt(column, row), 1)) & 0x7F;
  currentAttribute = normalAttribute;
}

// The attribute goes back to the one found at start-up, dropping later colour changes.
void consoleTextMode() {
  Registers r;
  r.ax = 0x0003;
  interrupt(0x10, r);
  currentAttribute = normalAttribute;
}

void gotoXY(uint8_t column, uint8_t row) {
  if (column < 1 || column > 80 || row < 1 || row > 25) return;  // outside the window: ignored
  setBiosCursor(static_cast<uint8_t>(column - 1), static_cast<uint8_t>(row - 1));
}

uint8_t whereX() {
  uint8_t column = 0, row = 0;
  biosCursor(column, row);
  return static_cast<uint8_t>(column + 1);
}

uint8_t whereY() {
  uint8_t column = 0, row = 0;
  biosCursor(column, row);
  return static_cast<uint8_t>(row + 1);
}

// Bit 7 of the argument passes through as blink: 8Ch on attribute 1Eh gives 9Ch.
void textColor(uint8_t foreground) {
  currentAttribute = static_cast<uint8_t>((currentAttribute & 0x70) | (foreground & 0x8F));
}

// Blink and foreground stay: 15 on attribute 07h gives 77h.
void textBackground(uint8_t background) {
  currentAttribute = static_cast<uint8_t>((currentAttribute & 0x8F) | ((background & 0x07) << 4));
}

uint8_t textAttribute() {
  return currentAttribute;
}
void setTextAttribute(uint8_t attribute) {
  currentAttribute = attribute;
}

void consoleWrite(std::string_view text) {
  uint8_t column = 0, row = 0;
  biosCursor(column, row);
  for (char c : text)
    put(c, column, row);
  setBiosCursor(column, row);
}

void consoleWriteLine(std::string_view text) {
  consoleWrite(text);
  consoleWrite("\r\n");
}
