// zarn-widescreen IN OUT: a 320 x 200 picture of the game as a monitor of the day showed it, at
// 4:3 and three times over: 960 x 720, each pixel three wide and three to four rows tall. For
// the software centre's screenshots, which zarn-sim takes at the card's own 320 x 200.
#include <png.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "host/common/png_file.h"

namespace {
constexpr int CardWidth = 320, CardHeight = 200;
constexpr int ShownWidth = 960, ShownHeight = 720;
}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: zarn-widescreen IN OUT\n");
    return 2;
  }
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  std::vector<uint8_t> rgb;
  if (png_image_begin_read_from_file(&image, argv[1]) != 0) {
    image.format = PNG_FORMAT_RGB;
    rgb.resize(PNG_IMAGE_SIZE(image));
    if (png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr) == 0) rgb.clear();
  }
  if (rgb.empty()) {
    std::fprintf(stderr, "zarn-widescreen: %s is no PNG\n", argv[1]);
    return 1;
  }
  if (image.width != CardWidth || image.height != CardHeight) {
    std::fprintf(stderr, "zarn-widescreen: %s is %ux%u, not 320x200\n", argv[1], image.width,
                 image.height);
    return 1;
  }
  std::vector<uint8_t> shown(static_cast<size_t>(ShownWidth) * ShownHeight * 3);
  for (int y = 0; y < ShownHeight; ++y) {
    const int row = y * CardHeight / ShownHeight;
    for (int x = 0; x < ShownWidth; ++x) {
      const int column = x * CardWidth / ShownWidth;
      for (int c = 0; c < 3; ++c) {
        shown[(static_cast<size_t>(y) * ShownWidth + x) * 3 + c] =
            rgb[(static_cast<size_t>(row) * CardWidth + column) * 3 + c];
      }
    }
  }
  std::string problem = writeRgbPng(argv[2], ShownWidth, ShownHeight, shown);
  if (!problem.empty()) {
    std::fprintf(stderr, "zarn-widescreen: %s\n", problem.c_str());
    return 1;
  }
  return 0;
}
