#pragma once
// The two file formats the game reads: 256-colour PCX pictures and Creative Voice Files.
#include <cstdint>
#include <string>
#include <vector>

#include "palette.h"

// A 320 x 200 PCX file of version 5: 8 bits a pixel, one plane, each line run-length encoded on
// its own, then the marker byte 12 and the palette with eight-bit components.
std::vector<uint8_t> encodePcx(const IndexedPicture& picture);

// The time constant of a sound-data block: 256 - 1,000,000 / rate, 166 for about 11,111 Hz.
constexpr uint8_t VocTimeConstant = 166;
// A VOC file of one sound-data block (type 1, packing 0, unsigned 8-bit mono) and the terminator.
std::vector<uint8_t> encodeVoc(const std::vector<uint8_t>& samples);

void writeFile(const std::string& path, const std::vector<uint8_t>& bytes);
