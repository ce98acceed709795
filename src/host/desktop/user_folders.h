#pragma once
// The player's own folders, as every desktop program on Linux finds them (the XDG base
// directories): where settings are kept and where pictures go.
#include <filesystem>
#include <optional>

#include "host/common/data_folder.h"

// $HOME, or the home folder of the user's account when HOME is unset or empty.
std::optional<std::filesystem::path> homeFolder(const VariableReader& getVariable);
// $XDG_CONFIG_HOME/zarn, else ~/.config/zarn. A relative XDG_CONFIG_HOME is ignored, as the
// base directory rules ask.
std::optional<std::filesystem::path> settingsFolder(const VariableReader& getVariable);
// $XDG_PICTURES_DIR, else the pictures folder named in the user's user-dirs.dirs, else
// ~/Pictures.
std::optional<std::filesystem::path> picturesFolder(const VariableReader& getVariable);
