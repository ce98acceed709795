#pragma once
// Reads back a PNG that a run wrote, as colours 0x00RRGGBB row by row.
#include <cstdint>
#include <filesystem>
#include <vector>

struct PngPicture {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;
  bool ok() const { return width > 0 && height > 0; }
  uint32_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// An empty picture when the file is missing or not a PNG.
PngPicture readPng(const std::filesystem::path& file);
