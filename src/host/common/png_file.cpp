#include "host/common/png_file.h"

#include <png.h>

#include <system_error>

namespace {
// bytes: width * height pixels of PNG_IMAGE_PIXEL_SIZE(format) bytes each.
std::string writeBytes(const std::filesystem::path& file, int width, int height,
                       std::span<const uint8_t> bytes, png_uint_32 format) {
  if (width <= 0 || height <= 0 ||
      bytes.size() != static_cast<size_t>(width) * height * PNG_IMAGE_PIXEL_SIZE(format))
    return "no picture to write to " + file.string();
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = format;
  bool written = png_image_write_to_file(&image, file.c_str(), 0, bytes.data(), 0, nullptr) != 0;
  std::string warning = written ? std::string() : image.message;
  png_image_free(&image);
  if (written) return {};
  std::error_code ec;
  std::filesystem::remove(file, ec);
  return "cannot write " + file.string() + (warning.empty() ? "" : " (" + warning + ")");
}
}  // namespace

std::string writeRgbPng(const std::filesystem::path& file, int width, int height,
                        std::span<const uint8_t> rgb) {
  return writeBytes(file, width, height, rgb, PNG_FORMAT_RGB);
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

std::string writeArgbPng(const std::filesystem::path& file, int width, int height,
                         const std::vector<uint32_t>& pixels) {
  if (width <= 0 || height <= 0 || pixels.size() != static_cast<size_t>(width) * height)
    return "no picture to write to " + file.string();
  std::vector<uint8_t> rgba(pixels.size() * 4);
  for (size_t i = 0; i < pixels.size(); ++i) {
    rgba[4 * i] = static_cast<uint8_t>(pixels[i] >> 16);
    rgba[4 * i + 1] = static_cast<uint8_t>(pixels[i] >> 8);
    rgba[4 * i + 2] = static_cast<uint8_t>(pixels[i]);
    rgba[4 * i + 3] = static_cast<uint8_t>(pixels[i] >> 24);
  }
  return writeBytes(file, width, height, rgba, PNG_FORMAT_RGBA);
}
