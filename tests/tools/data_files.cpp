/*
 * Reads data files, decodes pictures and captures command output for the tests, giving back empty
 * or partial results instead of raising an error.
 */
#include "tools/data_files.h"

#include <cstdio>
#include <fstream>
#include <iterator>

std::string dataPath(const std::string& name) {
  return std::string(ZARN_DATA_DIR) + "/" + name;
}

std::vector<uint8_t> readBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

PcxPicture readPicture(int n) {
  PcxPicture p;
  p.bytes = readBytes(dataPath("zarn.pc" + std::to_string(n)));
  // Too short for header, marker and palette, so the picture goes back with decoded at 0.
  if (p.bytes.size() < 128 + 769) return p;
  size_t end = p.bytes.size() - 769;  // the marker byte 12 comes before the palette
  size_t out = 0;
  for (size_t i = 128; i < end && out < 64000;) {
    uint8_t b = p.bytes[i++];
    size_t run = 1;
    // Two top bits set mean a run: C5 07 gives five pixels of 7.
    if (b >= 0xC0) {
      run = b & 0x3F;
      b = i < end ? p.bytes[i++] : 0;
    }
    if (out / 320 != (out + run - 1) / 320) p.runCrossesLine = true;
    for (size_t k = 0; k < run && out < 64000; ++k)
      p.pixels[out++] = b;
  }
  p.decoded = out;
  const uint8_t* pal = p.bytes.data() + p.bytes.size() - 768;
  for (size_t e = 0; e < 256; ++e) {
    // 255 becomes 63.
    p.palette[e] = {static_cast<uint8_t>(pal[3 * e] >> 2),
                    static_cast<uint8_t>(pal[3 * e + 1] >> 2),
                    static_cast<uint8_t>(pal[3 * e + 2] >> 2)};
  }
  return p;
}

std::string commandOutput(const std::string& command) {
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return out;
  char buffer[4096];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
    out.append(buffer, n);
  pclose(pipe);
  return out;
}
