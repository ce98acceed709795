// zarn-icons FOLDER: the game's icon as PNG files in the desktop's icon theme layout,
// FOLDER/NxN/apps/zarn.png for every size the menus and docks ask for.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "host/common/png_file.h"
#include "host/common/stone_icon.h"

namespace {
constexpr int Sizes[] = {16, 22, 24, 32, 48, 64, 128, 256};
}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: zarn-icons FOLDER\n");
    return 2;
  }
  for (int size : Sizes) {
    std::string name = std::to_string(size) + "x" + std::to_string(size);
    std::filesystem::path folder = std::filesystem::path(argv[1]) / name / "apps";
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    std::string problem = error ? "cannot make " + folder.string()
                                : writeArgbPng(folder / "zarn.png", size, size, stoneIcon(size));
    if (!problem.empty()) {
      std::fprintf(stderr, "zarn-icons: %s\n", problem.c_str());
      return 1;
    }
  }
  return 0;
}
