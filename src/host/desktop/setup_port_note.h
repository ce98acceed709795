#pragma once
// The first start opens the game's sound setup screen, which asks for the sound card's port as
// a player of the day knew it from the card's jumpers. A newcomer has no card to look at: the
// window tells which port the emulated card sits at, in the terminal and in its title, until the
// game has kept a setting.
#include <optional>
#include <string>

#include "machine/machine_config.h"

// The line for a start that shows the setup screen first (no setting found); nothing otherwise.
std::optional<std::string> setupPortNote(const MachineConfig& config, bool settingFound);
// The title while the note stands.
std::string setupPortTitle(const MachineConfig& config);
