#pragma once
// F12: the picture as the card shows it, saved as a PNG in the current folder.
#include <cstdint>
#include <string>
#include <vector>

// Writes width x height pixels (0x00RRGGBB) to path as an RGB PNG; false when it cannot.
bool writePng(const std::string& path, const std::vector<uint32_t>& pixels, int width, int height);
// The first of zarn0001.png, zarn0002.png ... that is not there yet; empty when all are.
std::string nextScreenshotName();
