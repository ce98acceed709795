// The icons the menus show: the window's stone at every size, drawn by zarn-icons.
#include <gtest/gtest.h>
#include <png.h>

#include <string>
#include <vector>

#include "host/common/stone_icon.h"

namespace {

// The file's pixels as 0xAARRGGBB; empty when it is no PNG.
std::vector<uint32_t> readIcon(const std::string& path, int& width, int& height) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_file(&image, path.c_str()) == 0) return {};
  image.format = PNG_FORMAT_RGBA;
  std::vector<uint8_t> rgba(PNG_IMAGE_SIZE(image));
  if (png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr) == 0) return {};
  width = static_cast<int>(image.width);
  height = static_cast<int>(image.height);
  std::vector<uint32_t> pixels(rgba.size() / 4);
  for (size_t i = 0; i < pixels.size(); ++i) {
    pixels[i] = uint32_t{rgba[4 * i + 3]} << 24 | uint32_t{rgba[4 * i]} << 16 |
                uint32_t{rgba[4 * i + 1]} << 8 | rgba[4 * i + 2];
  }
  return pixels;
}

TEST(Icons, EverySizeIsTheStoneOnATransparentGround) {
  for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
    std::string name = std::to_string(size) + "x" + std::to_string(size);
    int width = 0, height = 0;
    std::vector<uint32_t> pixels =
        readIcon(std::string(ZARN_ICON_DIR) + "/" + name + "/apps/zarn.png", width, height);
    ASSERT_FALSE(pixels.empty()) << name << " is missing";
    EXPECT_EQ(width, size);
    EXPECT_EQ(height, size);
    EXPECT_EQ(pixels, stoneIcon(size)) << name;
    // The corners are left to the desktop; the centre is the stone's light cross.
    EXPECT_EQ(pixels[0] >> 24, 0u) << name;
    uint32_t centre = pixels[static_cast<size_t>(size / 2) * size + size / 2];
    EXPECT_EQ(centre >> 24, 0xFFu) << name;
    EXPECT_GT(centre & 0xFF, 0xA0u) << name;
    // The stone fills the icon but for a margin of less than a dot.
    int dot = size / 7;
    EXPECT_EQ(pixels[static_cast<size_t>(size / 2) * size + (size - 7 * dot) / 2] >> 24, 0xFFu)
        << name;
  }
}

}  // namespace
