#pragma once
#include <array>
#include <cstdint>

// The colour tables the BIOS loads into the DAC at a mode set, 6 bits a component.
std::array<uint8_t, 768> defaultTextPalette();
std::array<uint8_t, 768> defaultGraphicsPalette();
