#pragma once
// The game's files as a test hands them to a window or a zarn-sim run in a folder of its own,
// and what such a run leaves there.
#include <cstddef>
#include <filesystem>
#include <map>
#include <string>

#include "support/png_file.h"

// A copy of the game's folder as a player has it; setting: its zarn.inst, empty for none (the
// setup screen comes first). Files already in the folder stay.
void copyGame(const std::filesystem::path& folder, const std::string& setting = {});
// The number of samples of the game's sound file number (a VOC with one sound block).
size_t effectSamples(int number);
// The F12 pictures in a folder, by name (zarn0001 ...); none when there is no such folder.
std::map<std::string, PngPicture> screenshotsIn(const std::filesystem::path& folder);
