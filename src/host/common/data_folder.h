#pragma once
// Where the game's pictures and sounds are: a copy of the game in the folder a host was started
// in, else ZARN_DATA, else the data installed beside the executable. The window and zarn-sim
// look in the same places, in the same order.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

// Reads an environment variable: null when it is unset.
using VariableReader = std::function<const char*(const char*)>;

// Whether folder holds any of the game's files (a link to one counts).
bool holdsGameFiles(const std::filesystem::path& folder);
// ZARN_DATA, else the data folder installed beside the executable, when it holds the game.
// A ZARN_DATA that holds none of the game's files is still taken, with a warning.
std::optional<std::filesystem::path> installedData(const std::filesystem::path& executable,
                                                   const VariableReader& getVariable,
                                                   std::string& warnings);
// The running program's own executable, empty when it cannot be told.
std::filesystem::path runningExecutable();
