/*
 * Hashes the picture in whichever mode the card is in, then carries that hash on through the
 * colour table, so a change of palette alone alters the digest.
 */
#include "host/common/frame_digest.h"

#include <array>

#include "machine/vga.h"

uint64_t fnv1a(std::span<const uint8_t> bytes, uint64_t hash) {
  for (uint8_t byte : bytes) {
    hash ^= byte;
    hash *= 0x100000001b3ull;
  }
  return hash;
}

uint64_t frameDigest(const Vga& vga) {
  uint64_t hash = fnv1a({});
  if (vga.textMode()) {
    std::array<uint8_t, 4002> cells{};
    vga.copyTextCells(cells.data());
    const uint16_t cursor = vga.cursorCell();
    // The cursor's cell goes in low byte first, whatever the host's own byte order.
    cells[4000] = static_cast<uint8_t>(cursor & 0xFF);
    cells[4001] = static_cast<uint8_t>(cursor >> 8);
    hash = fnv1a(cells, hash);
  } else {
    static thread_local std::array<uint8_t, 64000> pixels;
    vga.copyPixels(pixels.data());
    hash = fnv1a(pixels, hash);
  }
  return fnv1a(vga.dac(), hash);
}
