#pragma once
#include <array>
#include <cstdint>

// The colour table the BIOS loads into the DAC at a text mode set, 6 bits a component.
std::array<uint8_t, 768> defaultTextPalette();
