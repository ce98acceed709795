#pragma once
// Pictures as PNG files (8-bit RGB, or RGBA for an icon), written with libpng's simplified
// interface.
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

// pixels: width * height colours 0x00RRGGBB, row by row. Gives an error message, empty on
// success; a file left half written is removed.
std::string writePng(const std::filesystem::path& file, int width, int height,
                     const std::vector<uint32_t>& pixels);
// pixels: width * height colours 0xAARRGGBB, kept with their transparency (an icon).
std::string writeArgbPng(const std::filesystem::path& file, int width, int height,
                         const std::vector<uint32_t>& pixels);
// The same with the colours as bytes, red, green, blue, three a pixel.
std::string writeRgbPng(const std::filesystem::path& file, int width, int height,
                        std::span<const uint8_t> rgb);
