/*
 * Checks the picture, repacks its colours into tight RGB rows and has libpng write them to a file.
 * The file handle and the row buffers clean up after themselves, while the libpng structs are
 * destroyed by hand on each way out.
 */
#include "host/headless/png_writer.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <memory>

namespace {
struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
}  // namespace

std::string writePng(const std::filesystem::path& file, int width, int height,
                     const std::vector<uint32_t>& pixels) {
  // The exact size match also guards the loop below, which writes three bytes of rows for each
  // entry of pixels.
  if (width <= 0 || height <= 0 || pixels.size() != static_cast<size_t>(width) * height)
    return "no picture to write to " + file.string();
  std::unique_ptr<std::FILE, FileCloser> out(std::fopen(file.c_str(), "wb"));
  if (!out) return "cannot write " + file.string();

  std::vector<png_byte> rows(static_cast<size_t>(width) * height * 3);
  for (size_t i = 0; i < pixels.size(); ++i) {
    // The top byte is dropped: 0x00123456 becomes the bytes 12, 34, 56.
    rows[3 * i] = static_cast<png_byte>(pixels[i] >> 16);
    rows[3 * i + 1] = static_cast<png_byte>(pixels[i] >> 8);
    rows[3 * i + 2] = static_cast<png_byte>(pixels[i]);
  }
  // These point into rows, which must not be resized before png_write_image returns.
  std::vector<png_bytep> rowPointers(static_cast<size_t>(height));
  for (int y = 0; y < height; ++y)
    rowPointers[y] = rows.data() + static_cast<size_t>(y) * width * 3;

  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return "out of memory writing " + file.string();
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return "out of memory writing " + file.string();
  }
  // libpng reports its errors by longjmp; nothing with a destructor is made after this point.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return "cannot write " + file.string();
  }
  png_init_io(png, out.get());
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_set_compression_level(png, 6);
  png_write_info(png, info);
  png_write_image(png, rowPointers.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  // Buffered bytes may reach the disk only here, so a full disk can first show now; FileCloser
  // ignores what fclose gives.
  if (std::fflush(out.get()) != 0) return "cannot write " + file.string();
  return {};
}
