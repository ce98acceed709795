/*
 * Turns pictures of 32-bit colours into the byte order a PNG takes and passes them on to
 * writePngBytes, with three channels or, where transparency is kept, four.
 */
#include "host/common/png_file.h"

#include "host/common/png_encoder.h"

std::string writeRgbPng(const std::filesystem::path& file, int width, int height,
                        std::span<const uint8_t> rgb) {
  return writePngBytes(file, width, height, rgb, 3);
}

std::string writePng(const std::filesystem::path& file, int width, int height,
                     const std::vector<uint32_t>& pixels) {
  // Checked before the loop, because afterwards the byte count is made from pixels.size() and the
  // message is the same for an empty picture.
  if (width <= 0 || height <= 0 || pixels.size() != static_cast<size_t>(width) * height)
    return "no picture to write to " + file.string();
  std::vector<uint8_t> rgb(pixels.size() * 3);
  for (size_t i = 0; i < pixels.size(); ++i) {
    rgb[3 * i] = static_cast<uint8_t>(pixels[i] >> 16);
    rgb[3 * i + 1] = static_cast<uint8_t>(pixels[i] >> 8);
    // 0x00FF5500 becomes the bytes FF 55 00; the top byte is dropped.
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
    // Alpha moves from the front to the end: 0x80FF5500 becomes FF 55 00 80.
    rgba[4 * i + 3] = static_cast<uint8_t>(pixels[i] >> 24);
  }
  return writePngBytes(file, width, height, rgba, 4);
}
