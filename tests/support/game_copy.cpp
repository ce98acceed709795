/*
 * Prepares the folders that test runs play in and reads facts back out of the game's data and the
 * pictures of a run. effectSamples measures the original files in ZARN_DATA_DIR, not a folder's
 * copy, so its answer does not depend on copyGame having run.
 */
#include "support/game_copy.h"

#include <cstdint>
#include <system_error>

#include "support/temp_folder.h"

namespace fs = std::filesystem;

// Subfolders and the source's own zarn.inst are left out. With an empty setting nothing is
// written, so a zarn.inst already in the folder stays in force.
void copyGame(const fs::path& folder, const std::string& setting) {
  fs::create_directories(folder);
  for (const auto& entry : fs::directory_iterator(ZARN_DATA_DIR))
    if (entry.is_regular_file() && entry.path().filename() != "zarn.inst")
      fs::copy(entry.path(), folder / entry.path().filename(), fs::copy_options::skip_existing);
  if (!setting.empty()) writeFile(folder / "zarn.inst", setting);
}

size_t effectSamples(int number) {
  std::string voc = readFile(fs::path(ZARN_DATA_DIR) / ("zarn.vo" + std::to_string(number)));
  if (voc.size() < 32) return 0;
  auto byte = [&](size_t i) { return static_cast<size_t>(static_cast<uint8_t>(voc[i])); };
  // The block's length is three bytes, lowest first, and counts two bytes ahead of the samples: 02
  // 10 00 is 4098, so 4096 samples.
  return (byte(27) | byte(28) << 8 | byte(29) << 16) - 2;
}

std::map<std::string, PngPicture> screenshotsIn(const fs::path& folder) {
  std::map<std::string, PngPicture> shots;
  std::error_code error;
  // With error given, a missing folder makes an empty loop instead of an exception.
  for (const auto& entry : fs::directory_iterator(folder, error))
    if (entry.path().extension() == ".png" && entry.path().stem().string().starts_with("zarn"))
      shots[entry.path().stem().string()] = readPng(entry.path());
  return shots;
}
