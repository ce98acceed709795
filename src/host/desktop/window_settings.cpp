#include "host/desktop/window_settings.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <sstream>
#include <system_error>

#include "host/common/shown_bytes.h"

namespace fs = std::filesystem;

namespace {
std::optional<int> wholeNumber(const std::string& text, int low, int high) {
  if (text.empty() || text.size() > 6) return std::nullopt;
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  if (value < low || value > high) return std::nullopt;
  return value;
}

// A hand-edited or damaged line is shown in a warning; a line of binary junk is not printed whole.
constexpr size_t ShownLineBytes = 80;

// The name a save writes aside before it renames it over the file: one of this process's own,
// so that two windows closing at once never write into each other's.
constexpr const char* AsideMark = ".new-";

fs::path asideName(const fs::path& file, pid_t pid) {
  fs::path aside = file;
  aside += AsideMark + std::to_string(pid);
  return aside;
}

// A save cut short by a kill leaves its aside file behind; the next save removes those of
// processes that are gone (a running one may be about to rename its own).
void removeDeadAsides(const fs::path& file) {
  const std::string prefix = file.filename().string() + AsideMark;
  std::error_code error;
  for (fs::directory_iterator entry(file.parent_path(), error), end; !error && entry != end;
       entry.increment(error)) {
    std::string name = entry->path().filename().string();
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) continue;
    std::string digits = name.substr(prefix.size());
    if (digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos) continue;
    auto pid = static_cast<pid_t>(std::stol(digits));
    if (pid <= 0 || pid == getpid()) continue;
    if (kill(pid, 0) == 0 || errno != ESRCH) continue;
    std::error_code removed;
    fs::remove(entry->path(), removed);
  }
}

std::string trimmed(const std::string& text) {
  size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string::npos) return {};
  size_t last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}
}  // namespace

WindowSettings parseWindowSettings(const std::string& text, std::string& warnings) {
  WindowSettings settings;
  std::istringstream lines(text);
  std::string line;
  int number = 0;
  while (std::getline(lines, line)) {
    ++number;
    line = trimmed(line);
    if (line.empty() || line[0] == '#' || line[0] == ';' || line[0] == '[') continue;
    size_t equals = line.find('=');
    std::string key = trimmed(line.substr(0, equals));
    std::string value = equals == std::string::npos ? "" : trimmed(line.substr(equals + 1));
    bool taken = false;
    if (key == "fullscreen") {
      if (value == "0" || value == "1") {
        settings.fullscreen = value == "1";
        taken = true;
      }
    } else if (key == "width") {
      if (auto width = wholeNumber(value, SmallestWindowWidth, LargestWindowSide)) {
        settings.width = *width;
        taken = true;
      }
    } else if (key == "volume") {
      if (auto level = wholeNumber(value, 0, 100)) {
        settings.volume = *level;
        taken = true;
      }
    } else if (key == "muted") {
      if (value == "0" || value == "1") {
        settings.muted = value == "1";
        taken = true;
      }
    } else if (key == "height") {
      if (auto height = wholeNumber(value, SmallestWindowHeight, LargestWindowSide)) {
        settings.height = *height;
        taken = true;
      }
    }
    if (!taken)
      warnings += "window.ini line " + std::to_string(number) +
                  " not used: " + shownBytes(line, ShownLineBytes) + "\n";
  }
  // A size is a pair: one side alone says nothing of the other.
  if ((settings.width == 0) != (settings.height == 0)) settings.width = settings.height = 0;
  return settings;
}

std::string windowSettingsText(const WindowSettings& settings) {
  std::string text = "[window]\nfullscreen=" + std::string(settings.fullscreen ? "1" : "0") + "\n";
  if (settings.width > 0 && settings.height > 0) {
    text += "width=" + std::to_string(settings.width) +
            "\nheight=" + std::to_string(settings.height) + "\n";
  }
  if (settings.volume && *settings.volume != 100)
    text += "volume=" + std::to_string(*settings.volume) + "\n";
  if (settings.muted) text += "muted=1\n";
  return text;
}

WindowSettings readWindowSettings(const fs::path& file, std::string& warnings) {
  std::error_code error;
  if (!fs::is_regular_file(file, error)) return {};
  std::ifstream in(file, std::ios::binary);
  std::string text;
  // Far more than the file ever holds: a huge file by the name is not read whole.
  char buffer[4096];
  in.read(buffer, sizeof buffer);
  text.assign(buffer, static_cast<size_t>(in.gcount()));
  return parseWindowSettings(text, warnings);
}

bool writeWindowSettings(const fs::path& file, const WindowSettings& settings) {
  std::string text = windowSettingsText(settings);
  std::error_code error;
  if (fs::is_regular_file(file, error)) {
    std::ifstream old(file, std::ios::binary);
    std::string before((std::istreambuf_iterator<char>(old)), {});
    if (before == text) return true;
  }
  fs::create_directories(file.parent_path(), error);
  removeDeadAsides(file);
  fs::path passing = asideName(file, getpid());
  {
    std::ofstream out(passing, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    if (!out) {
      fs::remove(passing, error);
      return false;
    }
  }
  fs::rename(passing, file, error);
  if (error) fs::remove(passing);
  return !error;
}
