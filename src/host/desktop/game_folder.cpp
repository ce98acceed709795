#include "host/desktop/game_folder.h"

#include <unistd.h>

#include <system_error>

namespace fs = std::filesystem;

#ifndef ZARN_DATA_FROM_BIN
#define ZARN_DATA_FROM_BIN "../share/zarn"
#endif

bool holdsGameFiles(const fs::path& folder) {
  for (const char* name : GameFileNames) {
    std::error_code error;
    if (fs::exists(fs::symlink_status(folder / name, error))) return true;
  }
  return false;
}

std::optional<fs::path> installedData(const fs::path& executable, const VariableReader& getVariable,
                                      std::string& warnings) {
  if (const char* named = getVariable("ZARN_DATA"); named != nullptr && named[0] != '\0') {
    std::error_code error;
    fs::path data = fs::absolute(named, error);
    if (error) data = named;
    if (!holdsGameFiles(data)) {
      warnings += "ZARN_DATA (" + data.string() + ") holds none of the game's files\n";
    }
    return data;
  }
  if (executable.empty()) return std::nullopt;
  // Relative to the executable, so that a prefix moved as a whole still finds its data.
  fs::path data = (executable.parent_path() / ZARN_DATA_FROM_BIN).lexically_normal();
  if (!holdsGameFiles(data)) return std::nullopt;
  return data;
}

GameFolder chooseGameFolder(const fs::path& current, const fs::path& executable,
                            const VariableReader& getVariable) {
  GameFolder place;
  place.folder = current;
  place.data = current;
  if (holdsGameFiles(current)) return place;
  auto data = installedData(executable, getVariable, place.warnings);
  // Neither a copy of the game here nor an installed one: the game says what it misses.
  if (!data) return place;
  place.portable = false;
  place.data = *data;
  place.pictures = picturesFolder(getVariable).value_or(fs::path());
  if (auto settings = settingsFolder(getVariable)) {
    place.folder = *settings;
  } else {
    place.folder = *data;
    place.warnings += "no home folder to keep the sound setting in; it lasts for this run only\n";
  }
  return place;
}

namespace {
// A link made under a passing name and renamed over the old one: the name is never missing.
bool renewLink(const fs::path& link, const fs::path& target, std::error_code& error) {
  fs::path passing = link;
  passing += ".link-" + std::to_string(getpid());
  fs::remove(passing, error);
  fs::create_symlink(target, passing, error);
  if (error) return false;
  fs::rename(passing, link, error);
  if (error) fs::remove(passing);
  return !error;
}
}  // namespace

bool prepareGameFolder(const GameFolder& place, std::string& problem) {
  if (place.portable || place.folder == place.data) return true;
  std::error_code error;
  fs::create_directories(place.folder, error);
  if (error || !fs::is_directory(place.folder, error)) {
    problem = "cannot make " + place.folder.string() + ": " +
              (error ? error.message() : std::string("not a folder"));
    return false;
  }
  for (const char* name : GameFileNames) {
    fs::path link = place.folder / name;
    fs::path target = place.data / name;
    fs::file_status status = fs::symlink_status(link, error);
    if (fs::exists(status) && !fs::is_symlink(status)) continue;  // the player's own file
    if (fs::is_symlink(status) && fs::read_symlink(link, error) == target) continue;
    if (!renewLink(link, target, error)) {
      problem = "cannot link " + link.string() + ": " + error.message();
      return false;
    }
  }
  return true;
}

GameFolder enterGameFolder(const VariableReader& getVariable) {
  std::error_code error;
  fs::path current = fs::current_path(error);
  fs::path executable = fs::read_symlink("/proc/self/exe", error);
  if (error) executable.clear();
  GameFolder place = chooseGameFolder(current, executable, getVariable);
  if (place.portable) return place;
  std::string problem;
  if (!prepareGameFolder(place, problem)) {
    place.warnings += problem + "; the sound setting lasts for this run only\n";
    place.folder = place.data;
  }
  if (chdir(place.folder.c_str()) != 0) {
    place.warnings += "cannot enter " + place.folder.string() + "\n";
  }
  return place;
}
