#pragma once
// What the game's sound setting file (zarn.inst) held when the PC was switched on, for the
// recording's settings-file line: the setting decides the game's first screen, so a replay
// must start from the same.
#include <optional>
#include <string>

// The setting in the current folder, as the game finds it there; none when there is none. A file
// far larger than a setting is no setting the game wrote: only its start is kept, short enough
// for a line of the recording with every byte written as \xNN.
std::optional<std::string> soundSettingAtPowerOn();
