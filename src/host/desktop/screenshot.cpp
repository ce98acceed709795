/*
 * Finds a free file name by trying numbers upwards from 1, so a gap left by a deleted picture is
 * filled first.
 */
#include "host/desktop/screenshot.h"

#include <cstdio>
#include <filesystem>

std::string nextScreenshotName(const std::filesystem::path& folder) {
  if (!folder.empty()) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (!std::filesystem::is_directory(folder, error)) return {};
  }
  for (int number = 1; number <= 9999; ++number) {
    char name[16];
    std::snprintf(name, sizeof name, "zarn%04d.png", number);
    std::filesystem::path path = folder.empty() ? std::filesystem::path(name) : folder / name;
    std::error_code error;
    // A name whose check fails is passed over, not taken as free.
    if (!std::filesystem::exists(path, error) && !error) {
      return path.string();
    }
  }
  return {};
}
