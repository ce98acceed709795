#pragma once
// Pictures: a PCX file decoded into a 64,000-byte picture and its palette.
#include <cstdint>
#include <string_view>

#include "graphics/graphics_state.h"

constexpr uint16_t PcxHeaderSize = 128;
constexpr uint16_t PcxPaletteSize = 768;
constexpr uint16_t ReadAheadSize = 1000;

void loadPicture(FarPtr destination, Palette& palette, std::string_view fileName);
