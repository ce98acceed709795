/*
 * Finds the home, settings and pictures folders from environment variables, the account database
 * and the user's user-dirs.dirs file, in a fixed order of preference. A source that gives no
 * absolute path is passed over for the next, and the result is empty only when a home folder was
 * needed and none was found. The folders are not created or checked for existence.
 */
#include "host/desktop/user_folders.h"

#include <pwd.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {
// An empty variable counts as unset; a folder setting must name an absolute path.
std::optional<fs::path> absoluteFolder(const VariableReader& getVariable, const char* name) {
  const char* value = getVariable(name);
  if (value == nullptr || value[0] != '/') return std::nullopt;
  return fs::path(value);
}

fs::path configHome(const VariableReader& getVariable, const fs::path& home) {
  if (auto config = absoluteFolder(getVariable, "XDG_CONFIG_HOME")) return *config;
  return home / ".config";
}

// A line of user-dirs.dirs: XDG_PICTURES_DIR="$HOME/Pictures", or an absolute path in quotes.
std::optional<fs::path> namedPictures(const fs::path& file, const fs::path& home) {
  std::ifstream lines(file);
  const std::string key = "XDG_PICTURES_DIR=\"";
  std::string line;
  while (std::getline(lines, line)) {
    // The key must open the line, so a line commented out with # is passed over.
    if (line.rfind(key, 0) != 0) continue;
    size_t end = line.find('"', key.size());
    // The first line with the key decides: a value that cannot be used ends the search, and later
    // lines are not tried.
    if (end == std::string::npos) return std::nullopt;
    std::string value = line.substr(key.size(), end - key.size());
    if (value.rfind("$HOME", 0) == 0) {
      std::string rest = value.substr(5);
      // "$HOME/" alone means the home folder itself: the pictures would land among everything.
      if (rest.empty() || rest == "/") return std::nullopt;
      // A value such as $HOMEWORK/x also begins with $HOME but names another variable.
      if (rest[0] != '/') return std::nullopt;
      // The slash is cut off because joining a path that starts with one would replace home:
      // $HOME/Art leaves /Art, then Art under home.
      return home / rest.substr(1);
    }
    if (!value.empty() && value[0] == '/') return fs::path(value);
    return std::nullopt;
  }
  return std::nullopt;
}
}  // namespace

std::optional<fs::path> homeFolder(const VariableReader& getVariable) {
  if (auto home = absoluteFolder(getVariable, "HOME")) return *home;
  long size = sysconf(_SC_GETPW_R_SIZE_MAX);
  // sysconf gives -1 when the system names no size, hence the fallback.
  std::vector<char> buffer(size > 0 ? static_cast<size_t>(size) : 16384);
  passwd entry{};
  passwd* found = nullptr;
  // getpwuid_r returns 0 with found left null when the user has no entry, so both are tested.
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr ||
      found->pw_dir == nullptr || found->pw_dir[0] != '/') {
    return std::nullopt;
  }
  // pw_dir points into buffer, so the text is copied into a path before buffer goes.
  return fs::path(found->pw_dir);
}

std::optional<fs::path> settingsFolder(const VariableReader& getVariable) {
  // Answered before home is looked up, so a user without a home folder still gets one here.
  if (auto config = absoluteFolder(getVariable, "XDG_CONFIG_HOME")) return *config / "zarn";
  auto home = homeFolder(getVariable);
  if (!home) return std::nullopt;
  return *home / ".config" / "zarn";
}

std::optional<fs::path> picturesFolder(const VariableReader& getVariable) {
  if (auto pictures = absoluteFolder(getVariable, "XDG_PICTURES_DIR")) return *pictures;
  auto home = homeFolder(getVariable);
  if (!home) return std::nullopt;
  if (auto named = namedPictures(configHome(getVariable, *home) / "user-dirs.dirs", *home)) {
    return *named;
  }
  return *home / "Pictures";
}
