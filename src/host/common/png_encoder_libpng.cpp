/*
 * Checks a picture's measures, hands it to libpng's simplified writer and turns the outcome into a
 * message, empty on success.
 */
#include <png.h>

#include <system_error>

#include "host/common/png_encoder.h"

std::string writePngBytes(const std::filesystem::path& file, int width, int height,
                          std::span<const uint8_t> bytes, int channels) {
  if (width <= 0 || height <= 0 || (channels != 3 && channels != 4) ||
      bytes.size() != static_cast<size_t>(width) * height * channels)
    return "no picture to write to " + file.string();
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = channels == 4 ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
  // The zeros stand for no conversion to 8 bits and a row stride worked out from width and format,
  // so rows must be tightly packed.
  bool written = png_image_write_to_file(&image, file.c_str(), 0, bytes.data(), 0, nullptr) != 0;
  std::string warning = written ? std::string() : image.message;
  png_image_free(&image);
  if (written) return {};
  std::error_code ec;
  std::filesystem::remove(file, ec);
  return "cannot write " + file.string() + (warning.empty() ? "" : " (" + warning + ")");
}
