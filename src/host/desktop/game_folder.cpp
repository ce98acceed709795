/*
 * Picks the folders the game reads from and writes to, then makes the settings folder ready.
 * findGameFolder runs the two steps in order: chooseGameFolder only decides and fills in a
 * GameFolder, then prepareGameFolder creates the writable folder and clears old links out of it. A
 * failure in the second step reaches the caller as a warning and writesHeld in the returned
 * GameFolder, not as an error.
 */
#include "host/desktop/game_folder.h"

#include <system_error>

namespace fs = std::filesystem;

GameFolder chooseGameFolder(const fs::path& current, const fs::path& executable,
                            const VariableReader& getVariable) {
  GameFolder place;
  place.folders.dataFolder = current;
  if (holdsGameFiles(current)) return place;
  auto data = installedData(executable, getVariable, place.warnings);
  // Neither a copy of the game here nor an installed one: the game says what it misses.
  if (!data) return place;
  // Both returns above leave portable true, which makes prepareGameFolder do nothing; from here on
  // there is a settings folder to prepare, or writes are held.
  place.portable = false;
  place.folders.dataFolder = *data;
  place.pictures = picturesFolder(getVariable).value_or(fs::path());
  if (auto settings = settingsFolder(getVariable)) {
    place.folders.writableFolder = *settings;
  } else {
    place.folders.writesHeld = true;
    place.warnings += "no home folder to keep the sound setting in; it lasts for this run only\n";
  }
  return place;
}

namespace {
// Earlier versions ran the game inside the settings folder with a link to each data file, and
// renewed a link under "NAME.link-PID" before renaming it over the old one.
bool isDataLink(const fs::path& link, const std::string& name) {
  std::error_code error;
  if (!fs::is_symlink(fs::symlink_status(link, error))) return false;
  // Only the last part of the target is compared, so a link into any folder matches. error is
  // tested after read_symlink has set it, as && evaluates left to right.
  return fs::read_symlink(link, error).filename() == name && !error;
}

bool isPassingLinkName(const std::string& entry, const std::string& name) {
  const std::string mark = name + ".link-";
  // For a name A.DAT, "A.DAT.link-123" passes, while "A.DAT.link-" (no digits) and
  // "A.DAT.link-12x" do not.
  if (entry.size() <= mark.size() || entry.compare(0, mark.size(), mark) != 0) return false;
  return entry.find_first_not_of("0123456789", mark.size()) == std::string::npos;
}

void removeOldDataLinks(const fs::path& folder) {
  std::error_code error;
  for (const char* name : GameFileNames) {
    if (isDataLink(folder / name, name)) fs::remove(folder / name, error);
  }
  for (fs::directory_iterator entry(folder, error), end; !error && entry != end;
       entry.increment(error)) {
    const std::string file = entry->path().filename().string();
    for (const char* name : GameFileNames) {
      std::error_code ignored;
      // symlink_status looks at the entry itself and not its target, so an ordinary file with such
      // a name is kept.
      if (isPassingLinkName(file, name) && fs::is_symlink(entry->symlink_status(ignored)))
        fs::remove(entry->path(), ignored);
    }
  }
}
}  // namespace

bool prepareGameFolder(const GameFolder& place, std::string& problem) {
  if (place.portable || place.folders.writesHeld) return true;
  const fs::path& folder = place.folders.writableFolder;
  std::error_code error;
  fs::create_directories(folder, error);
  // is_directory stores its own outcome in error, so the message gives the reason of whichever
  // call failed, or "not a folder" when neither reported one.
  if (error || !fs::is_directory(folder, error)) {
    problem = "cannot make " + folder.string() + ": " +
              (error ? error.message() : std::string("not a folder"));
    return false;
  }
  removeOldDataLinks(folder);
  return true;
}

GameFolder findGameFolder(const VariableReader& getVariable) {
  std::error_code error;
  fs::path current = fs::current_path(error);
  GameFolder place = chooseGameFolder(current, runningExecutable(), getVariable);
  std::string problem;
  if (!prepareGameFolder(place, problem)) {
    place.warnings += problem + "; the sound setting lasts for this run only\n";
    place.folders.writableFolder.clear();
    place.folders.writesHeld = true;
  }
  return place;
}
