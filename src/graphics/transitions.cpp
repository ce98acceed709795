#include "graphics/transitions.h"

#include "graphics/display.h"
#include "platform/display.h"
#include "platform/memory.h"

namespace {
// On the machines of the day the dissolve took about a second of pure arithmetic. Showing its
// progress every 1,016 steps gives 63 frames, 0.9 s at the VGA's 70 frames a second.
constexpr uint32_t StepsPerFrame = 1016;

// The exact value of (F * (steps - s) + T * s) / steps, an exact half going to the even
// neighbour, done in integers so that no rounding mode of the day can change it.
uint8_t fadeComponent(uint8_t from, uint8_t to, uint8_t step, uint8_t steps) {
  const uint32_t numerator = uint32_t{from} * (steps - step) + uint32_t{to} * step;
  const uint32_t quotient = numerator / steps;
  const uint32_t twiceRemainder = 2 * (numerator % steps);
  const bool up = twiceRemainder > steps || (twiceRemainder == steps && (quotient & 1) != 0);
  return static_cast<uint8_t>(quotient + (up ? 1 : 0));
}
}  // namespace

void scatterCopy() {
  // The order is computed as it goes: there is no room for a table of 64,000 positions.
  for (uint32_t i = 0; i < ScatterSteps; ++i) {
    const uint16_t offset = scatterOffset(static_cast<uint16_t>(i));
    if (offset < ScreenBytes)
      pokeByte(FarPtr{VideoMemory.segment, offset}, peekByte(farAdd(graphics.backBuffer, offset)));
    if ((i + 1) % StepsPerFrame == 0) showProgress();
  }
}

void fadePalette(const Palette& from, const Palette& to, uint8_t steps) {
  Palette step{};
  for (uint32_t s = 1; s <= steps; ++s) {
    const auto k = static_cast<uint8_t>(s);
    for (size_t i = 0; i < step.size(); ++i) {
      step[i].red = fadeComponent(from[i].red, to[i].red, k, steps);
      step[i].green = fadeComponent(from[i].green, to[i].green, k, steps);
      step[i].blue = fadeComponent(from[i].blue, to[i].blue, k, steps);
    }
    setPaletteRange(step, 0, 255);
  }
}

void clearBackBuffer() { fillBytes(graphics.backBuffer, 0, ScreenBytes); }

void dissolveToBlack() {
  clearBackBuffer();
  scatterCopy();
}
