#pragma once
// Turning painted pictures into 256-colour pictures: the entries with a fixed role are set by
// hand, the rest are chosen from the colours the pictures use (median cut, then refined).
#include <array>
#include <cstdint>
#include <vector>

#include "canvas.h"

struct DacColour {
  uint8_t r = 0;  // six-bit components, 0 to 63, as the VGA's colour table holds them
  uint8_t g = 0;
  uint8_t b = 0;
  bool operator==(const DacColour&) const = default;
};

using DacPalette = std::array<DacColour, 256>;

enum class EntryUse : uint8_t {
  Free,      // chosen by the quantiser
  Fixed,     // set by hand; plain pixels may use it too
  Reserved,  // set by hand; only pixels painted with this entry use it (lamps, marks)
};

struct PalettePlan {
  DacPalette colours{};
  std::array<EntryUse, 256> use{};

  void fix(int index, DacColour c) {
    colours[static_cast<size_t>(index)] = c;
    use[static_cast<size_t>(index)] = EntryUse::Fixed;
  }
  void reserve(int index, DacColour c) {
    colours[static_cast<size_t>(index)] = c;
    use[static_cast<size_t>(index)] = EntryUse::Reserved;
  }
};

struct IndexedPicture {
  std::array<uint8_t, ScreenPixels> pixels{};
  DacPalette palette{};

  uint8_t at(int x, int y) const { return pixels[static_cast<size_t>(y * ScreenWidth + x)]; }
};

// Chooses the free entries for all canvases together (they will be shown through one palette)
// and gives every pixel its entry. The most used colours get the lowest free entries, since a
// PCX file stores a lone pixel of 192 or more in two bytes.
std::vector<IndexedPicture> quantise(const std::vector<const Canvas*>& canvases,
                                     const PalettePlan& plan);
