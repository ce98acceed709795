/*
 * Stores a room's recording as a new file named after the room and the UTC second. The name is
 * built afresh for each count until an unused one is found, and the pieces are then written in
 * order. Failure gives nullopt with the reason in error.
 */
#include "host/server/game_shelf.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "host/common/net_message.h"

std::string savedGameName(const std::string& room, std::chrono::system_clock::time_point when,
                          int count) {
  const std::time_t seconds = std::chrono::system_clock::to_time_t(when);
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &utc);
  std::string name = room + "-" + stamp;
  // The first game of a second has no suffix; the next gets "-2".
  if (count > 1) name += "-" + std::to_string(count);
  return name + ".zsim";
}

std::optional<std::filesystem::path> GameShelf::save(const std::string& room,
                                                     const std::vector<std::string_view>& recording,
                                                     std::chrono::system_clock::time_point when,
                                                     std::string& error) const {
  // Checked before the room becomes part of a file name.
  if (!isRoomName(room)) {
    error = "a room's name is 6 to 32 of a-z and 0-9";
    return std::nullopt;
  }
  for (int count = 1; count <= 100; ++count) {
    const std::filesystem::path path = folder_ / savedGameName(room, when, count);
    // "x": made here or not at all, never an existing file written over.
    std::FILE* file = std::fopen(path.c_str(), "wbx");
    // Only a taken name is worth another count; other failures end the save.
    if (!file && errno == EEXIST) continue;
    if (!file) {
      error = path.string() + ": " + std::strerror(errno);
      return std::nullopt;
    }
    bool written = true;
    for (std::string_view piece : recording)
      written = written && std::fwrite(piece.data(), 1, piece.size(), file) == piece.size();
    // Closed even after a short write, and its result counts because buffered bytes may fail only
    // here.
    const bool shut = std::fclose(file) == 0;
    if (!written || !shut) {
      error = path.string() + ": the recording could not be written whole";
      return std::nullopt;
    }
    return path;
  }
  error = "a hundred games of room " + room + " in one second: not saved";
  return std::nullopt;
}
