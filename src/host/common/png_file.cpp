#include "host/common/png_file.h"

#include <png.h>

#include <system_error>

std::string writeRgbPng(const std::filesystem::path& file, int width, int height,
                        std::span<const uint8_t> rgb) {
  if (width <= 0 || height <= 0 || rgb.size() != static_cast<size_t>(width) * height * 3)
    return "no picture to write to " + file.string();
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = PNG_FORMAT_RGB;
  bool written = png_image_write_to_file(&image, file.c_str(), 0, rgb.data(), 0, nullptr) != 0;
  std::string warning = written ? std::string() : image.message;
  png_image_free(&image);
  if (written) return {};
  std::error_code ec;
  std::filesystem::remove(file, ec);
  return "cannot write " + file.string() + (warning.empty() ? "" : " (" + warning + ")");
}

std::string writePng(const std::filesystem::path& file, int width, int height,
                     const std::vector<uint32_t>& pixels) {
  if (width <= 0 || height <= 0 || pixels.size() != static_cast<size_t>(width) * height)
    return "no picture to write to " + file.string();
  std::vector<uint8_t> rgb(pixels.size() * 3);
  for (size_t i = 0; i < pixels.size(); ++i) {
    rgb[3 * i] = static_cast<uint8_t>(pixels[i] >> 16);
    rgb[3 * i + 1] = static_cast<uint8_t>(pixels[i] >> 8);
    rgb[3 * i + 2] = static_cast<uint8_t>(pixels[i]);
  }
  return writeRgbPng(file, width, height, rgb);
}
