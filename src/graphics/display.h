#pragma once
// VGA mode 13h and text mode 3, pixels straight into video memory, the DAC, and the one road
// by which a fatal error ends the program.
#include <cstdint>
#include <string_view>

#include "graphics/graphics_state.h"

void initRowOffsets();
void setGraphicsMode();
void setTextMode();
void putPixel(uint16_t x, uint16_t y, uint8_t colour);
void waitBlankStart();
void writeDacEntry(uint8_t index, uint8_t red, uint8_t green, uint8_t blue);
void setPaletteRange(const Palette& palette, uint8_t first, uint8_t last);
void readPalette(Palette& palette);
[[noreturn]] void fatalError(std::string_view message);
