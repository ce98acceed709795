#pragma once
// Where a server keeps its finished games: one recording a game in the games folder, named by
// the server from the room's name (a-z and 0-9 only, checked before any room is made) and the
// moment it was saved, ROOM-YYYYMMDD-HHMMSS.zsim in UTC; a second game of the same room in the
// same second gets -2, -3 ... Never an existing file overwritten.
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class GameShelf {
 public:
  explicit GameShelf(std::filesystem::path folder) : folder_(std::move(folder)) {}
  // The file the recording went into, or nothing (and why in error). The recording comes in
  // pieces, written one after the other, as a room keeps it.
  std::optional<std::filesystem::path> save(const std::string& room,
                                            const std::vector<std::string_view>& recording,
                                            std::chrono::system_clock::time_point when,
                                            std::string& error) const;

 private:
  std::filesystem::path folder_;
};

// The file name for a room's game saved at when (the second's count, if any, after).
std::string savedGameName(const std::string& room, std::chrono::system_clock::time_point when,
                          int count = 1);
