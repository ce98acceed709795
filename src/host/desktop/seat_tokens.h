#pragma once
// A seat's token kept for its room, so that a window started again (after a crash, a closed
// lid) takes its seat back with `zarn --join ADDRESS` alone. One small file a room under the
// user's state folder: $XDG_STATE_HOME/zarn/seats/ROOM, else ~/.local/state/zarn/seats/ROOM.
// The room's name is the player's own (from the command line, 6 to 32 of a-z and 0-9), never
// a name the server gave.
#include <filesystem>
#include <optional>
#include <string>

#include "host/common/data_folder.h"

std::optional<std::filesystem::path> seatTokensFolder(const VariableReader& getVariable);
// Where a hosting window's server keeps the games played in it, as recordings:
// $XDG_STATE_HOME/zarn/games, else ~/.local/state/zarn/games.
std::optional<std::filesystem::path> netGamesFolder(const VariableReader& getVariable);
// The token kept for room in folder; nothing when there is none or it is no token.
std::optional<std::string> keptSeatToken(const std::filesystem::path& folder,
                                         const std::string& room);
// Keeps it, readable by the user alone; false when it cannot be written.
bool keepSeatToken(const std::filesystem::path& folder, const std::string& room,
                   const std::string& token);
