#pragma once
// The user's text screen, cursor, colour and font, saved at start-up and put back at the end.
#include <cstdint>

#include "platform/memory.h"

// The saved font: 256 characters of 16 scan lines, packed 16 bytes a character. It lies at the
// start of the program's data segment, DS:0000 to DS:0FFF, because the BIOS font load takes
// its table by segment and offset (ES:BP); nothing else of the program is kept there.
constexpr uint16_t SavedFontOffset = 0x0000;
constexpr uint16_t FontCharacters = 256;
constexpr uint8_t FontHeight = 16;
constexpr uint16_t SavedFontBytes = FontCharacters * FontHeight;
// In plane 2 every character has a 32-byte slot, of which a 16-line font uses the first half.
constexpr uint16_t FontSlotBytes = 32;

inline FarPtr savedFont() {
  return dataSegment(SavedFontOffset);
}

void saveTextScreen();
void restoreTextScreen();
void saveFont();
void restoreFont();
