#pragma once
// Reading the generated pictures and sounds back for the tests, without the game's own code.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

std::string dataPath(const std::string& name);
std::vector<uint8_t> readBytes(const std::string& path);

struct Rgb6 {
  uint8_t r, g, b;
  bool operator==(const Rgb6&) const = default;
};

struct PcxPicture {
  std::vector<uint8_t> bytes;           // the whole file
  std::array<uint8_t, 64000> pixels{};  // decoded line by line
  std::array<Rgb6, 256> palette{};      // as the game keeps it: each component shifted right by 2
  bool runCrossesLine = false;          // a run went on past the end of a line
  size_t decoded = 0;                   // pixels the data gave

  uint8_t at(int x, int y) const { return pixels[static_cast<size_t>(y * 320 + x)]; }
};

// Plain PCX decoding of "zarn.pcN" in the data folder.
PcxPicture readPicture(int n);

// Runs a shell command and returns what it wrote to standard output.
std::string commandOutput(const std::string& command);
