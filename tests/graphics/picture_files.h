#pragma once
// Picture files for the tests, made by the tests' own small PCX writer, and a folder of their
// own to keep them in while the program looks them up by plain name.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace picture_files {
using Bytes = std::vector<uint8_t>;

// A fresh temporary folder made the current directory for the life of the object: the
// program looks its pictures up by plain name.
class CurrentFolder {
 public:
  CurrentFolder() : previous_(std::filesystem::current_path()) {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "zarn-pictures-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    path_ = pattern;
    std::filesystem::current_path(path_);
  }
  ~CurrentFolder() {
    std::filesystem::current_path(previous_);
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  CurrentFolder(const CurrentFolder&) = delete;
  CurrentFolder& operator=(const CurrentFolder&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path previous_;
  std::filesystem::path path_;
};

inline void writeFile(const std::string& name, const Bytes& bytes) {
  std::ofstream out(name, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

inline Bytes readFile(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The 128-byte header of a 256-colour picture, one plane of 8 bits, as paint programs wrote it.
inline Bytes pcxHeader(uint16_t width = 320, uint16_t height = 200) {
  Bytes h(128, 0);
  auto word = [&h](size_t at, uint16_t v) {
    h[at] = static_cast<uint8_t>(v);
    h[at + 1] = static_cast<uint8_t>(v >> 8);
  };
  h[0] = 10;  // manufacturer
  h[1] = 5;   // version 3.0 with palette
  h[2] = 1;   // run-length encoding
  h[3] = 8;   // bits per pixel
  word(8, static_cast<uint16_t>(width - 1));
  word(10, static_cast<uint16_t>(height - 1));
  word(12, 320);
  word(14, 200);
  h[65] = 1;  // planes
  word(66, width);
  word(68, 1);  // colour palette
  return h;
}

// Run-length code of one row: runs of up to 63, and every byte of 192 or more as a run.
inline Bytes encodeRow(const uint8_t* pixels, size_t count) {
  Bytes out;
  for (size_t i = 0; i < count;) {
    size_t run = 1;
    while (i + run < count && run < 63 && pixels[i + run] == pixels[i])
      ++run;
    if (run > 1 || pixels[i] >= 192) out.push_back(static_cast<uint8_t>(0xC0 | run));
    out.push_back(pixels[i]);
    i += run;
  }
  return out;
}

// A standard picture: header, the rows coded one by one, the marker 12 and the palette.
inline Bytes standardPcx(const Bytes& pixels, const Bytes& palette, uint16_t width = 320) {
  Bytes file = pcxHeader(width, static_cast<uint16_t>(pixels.size() / width));
  for (size_t row = 0; row < pixels.size() / width; ++row) {
    Bytes coded = encodeRow(pixels.data() + row * width, width);
    file.insert(file.end(), coded.begin(), coded.end());
  }
  file.push_back(12);
  file.insert(file.end(), palette.begin(), palette.end());
  return file;
}

// A file whose data bytes are given as they stand: header, data, then 768 palette bytes.
inline Bytes rawPcx(const Bytes& data, const Bytes& palette) {
  Bytes file = pcxHeader();
  file.insert(file.end(), data.begin(), data.end());
  file.insert(file.end(), palette.begin(), palette.end());
  return file;
}

// 768 palette bytes, 8 bits a component: entry i is (i, 255 - i, i * 3).
inline Bytes rampPalette() {
  Bytes p(768);
  for (int i = 0; i < 256; ++i) {
    p[3 * i] = static_cast<uint8_t>(i);
    p[3 * i + 1] = static_cast<uint8_t>(255 - i);
    p[3 * i + 2] = static_cast<uint8_t>(i * 3);
  }
  return p;
}
}  // namespace picture_files
