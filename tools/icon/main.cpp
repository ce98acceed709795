// zarn-icons FOLDER: the game's icon as PNG files in the desktop's icon theme layout,
// FOLDER/NxN/apps/zarn.png for every size the menus and docks ask for.
#include <png.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "stone_icon.h"

namespace {
constexpr int Sizes[] = {16, 22, 24, 32, 48, 64, 128, 256};

bool writeIcon(const std::filesystem::path& path, int size) {
  std::vector<uint32_t> argb = stoneIcon(size);
  std::vector<uint8_t> rgba(argb.size() * 4);
  for (size_t i = 0; i < argb.size(); ++i) {
    rgba[i * 4] = static_cast<uint8_t>(argb[i] >> 16);
    rgba[i * 4 + 1] = static_cast<uint8_t>(argb[i] >> 8);
    rgba[i * 4 + 2] = static_cast<uint8_t>(argb[i]);
    rgba[i * 4 + 3] = static_cast<uint8_t>(argb[i] >> 24);
  }
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(size);
  image.height = static_cast<png_uint_32>(size);
  image.format = PNG_FORMAT_RGBA;
  bool written = png_image_write_to_file(&image, path.c_str(), 0, rgba.data(), 0, nullptr) != 0;
  png_image_free(&image);
  return written;
}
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
    if (error || !writeIcon(folder / "zarn.png", size)) {
      std::fprintf(stderr, "zarn-icons: cannot write %s\n", (folder / "zarn.png").c_str());
      return 1;
    }
  }
  return 0;
}
