#include "graphics/display.h"

#include "platform/console.h"
#include "platform/dos.h"
#include "platform/interrupts.h"
#include "platform/memory.h"
#include "platform/ports.h"

namespace {
constexpr uint16_t DacReadIndexPort = 0x3C7;
constexpr uint16_t DacWriteIndexPort = 0x3C8;
constexpr uint16_t DacDataPort = 0x3C9;
constexpr uint16_t InputStatusPort = 0x3DA;
constexpr uint8_t DisplayBlanked = 0x01;

void setVideoMode(uint16_t ax) {
  Registers r;
  r.ax = ax;
  interrupt(0x10, r);
}
}  // namespace

void initRowOffsets() {
  for (uint16_t y = 0; y < ScreenHeight; ++y)
    graphics.rowOffset[y] = static_cast<uint16_t>(y * ScreenWidth);
}

void setGraphicsMode() {
  setVideoMode(0x0013);
}

void setTextMode() {
  setVideoMode(0x0003);
}

void putPixel(uint16_t x, uint16_t y, uint8_t colour) {
  // The row table has the picture's 200 rows only; no caller goes below them, and a pixel
  // there is dropped, as the picture loader drops what falls past the picture.
  if (y >= ScreenHeight) return;
  pokeByte(FarPtr{VideoMemory.segment, static_cast<uint16_t>(graphics.rowOffset[y] + x)}, colour);
}

void waitBlankStart() {
  // Out of the blanking interval we may be in, then to the start of the next one: a DAC write
  // is only safe from snow while the beam is blanked.
  while (portIn(InputStatusPort) & DisplayBlanked) {
  }
  while (!(portIn(InputStatusPort) & DisplayBlanked)) {
  }
}

void writeDacEntry(uint8_t index, uint8_t red, uint8_t green, uint8_t blue) {
  portOut(DacWriteIndexPort, index);
  portOut(DacDataPort, red);
  portOut(DacDataPort, green);
  waitBlankStart();
  portOut(DacDataPort, blue);
}

void setPaletteRange(const Palette& palette, uint8_t first, uint8_t last) {
  if (first > last) return;
  // An 8-bit counter: stop after last, so a range ending at 255 does not wrap to 0.
  uint8_t i = first;
  while (true) {
    writeDacEntry(i, palette[i].red, palette[i].green, palette[i].blue);
    if (i == last) break;
    ++i;
  }
}

void readPalette(Palette& palette) {
  for (int i = 0; i < 256; ++i) {
    portOut(DacReadIndexPort, static_cast<uint8_t>(i));
    palette[i].red = portIn(DacDataPort);
    palette[i].green = portIn(DacDataPort);
    palette[i].blue = portIn(DacDataPort);
  }
}

void fatalError(std::string_view message) {
  setTextMode();
  consoleWriteLine(message.substr(0, 255));
  exitProgram(1);
}
