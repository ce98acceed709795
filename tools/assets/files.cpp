#include "files.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string_view>

namespace {
void put16(std::vector<uint8_t>& out, size_t at, unsigned v) {
  out[at] = static_cast<uint8_t>(v & 0xFF);
  out[at + 1] = static_cast<uint8_t>(v >> 8 & 0xFF);
}

// The DAC keeps six bits; the file keeps eight, the six repeated into the low bits, so that 63
// reads as full 255 elsewhere and the game's shift right by two gives the six bits back.
uint8_t toEight(uint8_t six) {
  return static_cast<uint8_t>(six << 2 | six >> 4);
}
}  // namespace

std::vector<uint8_t> encodePcx(const IndexedPicture& picture) {
  std::vector<uint8_t> out(128, 0);
  out[0] = 10;  // PCX
  out[1] = 5;   // version 5: a 256-colour palette at the end
  out[2] = 1;   // run-length encoding
  out[3] = 8;   // bits per pixel
  put16(out, 8, ScreenWidth - 1);
  put16(out, 10, ScreenHeight - 1);
  put16(out, 12, 72);
  put16(out, 14, 72);
  out[65] = 1;  // one plane
  put16(out, 66, ScreenWidth);
  put16(out, 68, 1);  // colour palette
  put16(out, 70, ScreenWidth);
  put16(out, 72, ScreenHeight);
  for (int y = 0; y < ScreenHeight; ++y) {
    int x = 0;
    while (x < ScreenWidth) {
      uint8_t v = picture.at(x, y);
      int run = 1;
      while (x + run < ScreenWidth && run < 63 && picture.at(x + run, y) == v)
        ++run;
      // A lone value below 192 stands for itself; anything else needs a run code.
      if (run > 1 || v >= 0xC0) out.push_back(static_cast<uint8_t>(0xC0 | run));
      out.push_back(v);
      x += run;
    }
  }
  out.push_back(12);
  for (const DacColour& c : picture.palette) {
    out.push_back(toEight(c.r));
    out.push_back(toEight(c.g));
    out.push_back(toEight(c.b));
  }
  return out;
}

std::vector<uint8_t> encodeVoc(const std::vector<uint8_t>& samples) {
  std::vector<uint8_t> out;
  out.reserve(samples.size() + 33);
  for (char c : std::string_view("Creative Voice File\x1A"))
    out.push_back(static_cast<uint8_t>(c));
  // The header's size (26), the version (1.10) and its check word (0x1234 + the version's
  // complement), all low byte first.
  for (int b : {0x1A, 0x00, 0x0A, 0x01, 0x29, 0x11})
    out.push_back(static_cast<uint8_t>(b));
  size_t length = samples.size() + 2;
  out.push_back(1);  // sound data
  out.push_back(static_cast<uint8_t>(length & 0xFF));
  out.push_back(static_cast<uint8_t>(length >> 8 & 0xFF));
  out.push_back(static_cast<uint8_t>(length >> 16 & 0xFF));
  out.push_back(VocTimeConstant);
  out.push_back(0);  // unpacked 8-bit samples
  out.insert(out.end(), samples.begin(), samples.end());
  out.push_back(0);  // terminator
  return out;
}

void writeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  if (!out) {
    std::fprintf(stderr, "zarn-assets: cannot write %s\n", path.c_str());
    std::exit(1);
  }
}
