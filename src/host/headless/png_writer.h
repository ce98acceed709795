#pragma once
// Frames as PNG files (8-bit RGB).
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// pixels: width * height colours 0x00RRGGBB, row by row. Gives an error message, empty on success.
std::string writePng(const std::filesystem::path& file, int width, int height,
                     const std::vector<uint32_t>& pixels);
