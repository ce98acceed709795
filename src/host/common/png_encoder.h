#pragma once
// The one step of writing a PNG file that depends on the platform: the encoder. Natively it is
// libpng's simplified interface (png_encoder_libpng.cpp); zarn-sim built to WebAssembly for node
// has node's own zlib instead (host/web/sim), libpng not being had for WebAssembly here.
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

// bytes: width * height pixels of channels bytes each (3: red, green, blue; 4: and alpha), row by
// row. Gives an error message, empty on success; a file left half written is removed.
std::string writePngBytes(const std::filesystem::path& file, int width, int height,
                          std::span<const uint8_t> bytes, int channels);
