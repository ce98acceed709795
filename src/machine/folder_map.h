#pragma once
// Where the PC's DOS finds the files the program names. The program knows only plain names, as
// it did under DOS in the game's own directory; the host says which folders stand behind them.
#include <filesystem>
#include <map>
#include <optional>
#include <string>

struct FolderMap {
  // The game's pictures and sounds, read-only. Empty: the folder the process runs in.
  std::filesystem::path dataFolder;
  // Where a file the program creates goes, and where every name is looked for first, so that
  // what the game wrote is what it reads back. Empty: the data folder (a copy of the game,
  // where it reads and writes one folder, as it always has).
  std::filesystem::path writableFolder;
  // What the program creates is held by the DOS for this run and reaches no folder: a replay's
  // game folder of its own, or a run whose settings folder cannot be had.
  bool writesHeld = false;
  // Files as a recording found them, by name: their bytes, or none for a name under which there
  // was no file. They stand in front of the folders until the program creates the name.
  std::map<std::string, std::optional<std::string>> recordedFiles;
};
