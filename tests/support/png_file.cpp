/*
 * Decodes a PNG through libpng's simplified API, which turns whatever the file holds into 8-bit
 * RGB, and packs each three bytes into one number. Either step failing gives the empty picture,
 * for which ok() is false.
 */
#include "support/png_file.h"

#include <png.h>

#include <cstring>

PngPicture readPng(const std::filesystem::path& file) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  // libpng refuses an image whose version is not set.
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, file.c_str())) return {};
  image.format = PNG_FORMAT_RGB;
  std::vector<png_byte> rgb(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) {
    png_image_free(&image);
    return {};
  }
  PngPicture picture;
  picture.width = static_cast<int>(image.width);
  picture.height = static_cast<int>(image.height);
  picture.pixels.resize(static_cast<size_t>(picture.width) * picture.height);
  // Bytes 12 34 56 (hex) become 0x00123456.
  for (size_t i = 0; i < picture.pixels.size(); ++i)
    picture.pixels[i] = uint32_t{rgb[3 * i]} << 16 | uint32_t{rgb[3 * i + 1]} << 8 | rgb[3 * i + 2];
  return picture;
}
