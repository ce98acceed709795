#pragma once
// Where the game runs. The game reads its pictures and sounds and keeps its sound setting in
// its current directory, as it did under DOS; the desktop program decides which folder that is
// before the game starts.
//  - A folder that holds any of the game's files is a copy of the game: it runs there, as it
//    always has, and screenshots land there too.
//  - Otherwise the installed game: the pictures and sounds come from the data folder that was
//    installed beside the executable (ZARN_DATA names another), and the game runs in the
//    player's settings folder, which holds its setting and a link to each data file.
#include <filesystem>
#include <optional>
#include <string>

#include "host/common/game_files.h"
#include "host/desktop/user_folders.h"

struct GameFolder {
  std::filesystem::path folder;    // the game's current directory
  bool portable = true;            // the folder the game was started from
  std::filesystem::path data;      // where the pictures and sounds are read from
  std::filesystem::path pictures;  // where screenshots go; empty: the current directory
  std::string warnings;            // for a note on standard error
};

// Whether folder holds any of the game's files (a link to one counts).
bool holdsGameFiles(const std::filesystem::path& folder);
// ZARN_DATA, else the data folder installed beside the executable, when it holds the game.
std::optional<std::filesystem::path> installedData(const std::filesystem::path& executable,
                                                   const VariableReader& getVariable,
                                                   std::string& warnings);
// Decides where the game runs when started in current; makes nothing yet.
GameFolder chooseGameFolder(const std::filesystem::path& current,
                            const std::filesystem::path& executable,
                            const VariableReader& getVariable);
// Makes the settings folder when it is missing and links the data files into it; a link
// that points elsewhere (the game was moved or reinstalled) is renewed, and a file of the
// player's own by a game file's name is left alone. False, with the reason, when it cannot.
bool prepareGameFolder(const GameFolder& place, std::string& problem);
// Chooses, prepares and enters the game's folder for this process. When the settings folder
// cannot be had, the game runs in the data folder and its setting is not kept.
GameFolder enterGameFolder(const VariableReader& getVariable);
