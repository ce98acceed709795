#pragma once
// The settings file "zarn.inst": one line, the sound port index 0 to 6.
#include <cstdint>

constexpr const char* SettingsFileName = "zarn.inst";
// Index 6 is port 260h, the highest a card could be jumpered to.
constexpr uint8_t HighestPortIndex = 6;

// Reads the index from the settings file. False when the file cannot be opened, when its first
// word is not a whole number, or when the number's low eight bits are no port index; blanks
// and line ends alone read as 0.
bool readSoundSettings(uint8_t& index);
// Writes the index as its digits and a carriage return and line feed, in place of the old
// setting only once the line is whole on disk; over a file, a link or nothing, never through a
// link, a pipe or a device. A failure is not told, and leaves the old setting.
void writeSoundSettings(uint8_t index);
