#pragma once
// F12: the picture as the card shows it, saved as a PNG.
#include <filesystem>
#include <string>

// The first of zarn0001.png, zarn0002.png ... that is not in folder yet (the current folder
// when empty, and the name then given without a path); made when missing. Empty when all are
// taken or the folder cannot be made.
std::string nextScreenshotName(const std::filesystem::path& folder);
