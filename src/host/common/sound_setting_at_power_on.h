#pragma once
// What the game's sound setting file (zarn.inst) holds when the PC is switched on, for the
// recording's settings-file line: the setting decides the game's first screen, so a replay
// must start from the same.
#include <optional>
#include <string>

#include "machine/folder_map.h"

// The setting as the game will find it through its DOS and the host's folders (a replay's
// recorded one first); none when it finds none, a folder or a pipe by the name included. A file
// far larger than a setting is no setting the game wrote: only its start is kept, short enough
// for a line of the recording with every byte written as \xNN.
std::optional<std::string> soundSettingAtPowerOn(const FolderMap& folders);
