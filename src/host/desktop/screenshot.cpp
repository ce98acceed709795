#include "host/desktop/screenshot.h"

#include <cstdio>
#include <filesystem>

std::string nextScreenshotName() {
  for (int number = 1; number <= 9999; ++number) {
    char name[16];
    std::snprintf(name, sizeof name, "zarn%04d.png", number);
    std::error_code error;
    if (!std::filesystem::exists(name, error) && !error) return name;
  }
  return {};
}
