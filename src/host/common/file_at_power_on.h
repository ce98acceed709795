#pragma once
// What the game will find under a name when the PC starts, through its DOS and the folder map:
// what a recording's header keeps of the sound setting, so that a replay starts the same way.
#include <cstddef>
#include <optional>
#include <string>

#include "machine/folder_map.h"

// The file's first mostBytes bytes; none when the game's open would fail (no file, or a
// folder, a pipe or a device by the name).
std::optional<std::string> fileAtPowerOn(const FolderMap& folders, const char* name,
                                         size_t mostBytes);
