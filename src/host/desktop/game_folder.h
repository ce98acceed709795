#pragma once
// Where the game's files are. The game opens its pictures, its sounds and its sound setting by
// plain name, as it did under DOS in its own directory; the desktop program gives the PC's DOS
// the folders behind those names before the game starts, and never changes its own folder.
//  - A folder that holds any of the game's files is a copy of the game: the game reads and
//    writes there, as it always has, and screenshots land there too.
//  - Otherwise the installed game: the pictures and sounds come from the data folder that was
//    installed beside the executable (ZARN_DATA names another), and what the game writes (its
//    setting) goes to the player's settings folder and is read back from there.
#include <filesystem>
#include <string>

#include "host/common/data_folder.h"
#include "host/common/game_files.h"
#include "host/desktop/user_folders.h"
#include "machine/folder_map.h"

struct GameFolder {
  FolderMap folders;               // what the game's DOS reads and writes
  bool portable = true;            // a copy of the game in the folder it was started from
  std::filesystem::path pictures;  // where screenshots go; empty: the current directory
  std::string warnings;            // for a note on standard error
};

// Decides where the game's files are when started in current; makes nothing yet.
GameFolder chooseGameFolder(const std::filesystem::path& current,
                            const std::filesystem::path& executable,
                            const VariableReader& getVariable);
// Makes the settings folder when it is missing, and takes out of it the links to the data files
// that earlier versions of the game kept there (and the passing names of a renewal cut short);
// a file of the player's own by a game file's name stays, and is what the game reads. False,
// with the reason, when the folder cannot be had.
bool prepareGameFolder(const GameFolder& place, std::string& problem);
// Chooses and prepares the game's folders for this process. When the settings folder cannot
// be had, what the game writes is held for this run only: never in the data folder.
GameFolder findGameFolder(const VariableReader& getVariable);
