// The picture loader on any file: a file too short for header and palette ends the program
// with the damaged-picture message; any other file decodes into the 64,000-byte picture alone,
// with a palette the DAC can take, and nothing past the picture's end is written.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "graphics/display.h"
#include "graphics/pcx_loader.h"
#include "platform/dos.h"
#include "platform/memory.h"
#include "shell/shell_state.h"

namespace {
constexpr const char* FileName = "zarn.pc1";
constexpr uint32_t GuardBytes = 4096;
constexpr uint8_t GuardValue = 0xA5;
constexpr size_t SmallestPicture = PcxHeaderSize + PcxPaletteSize;

FarPtr guard;  // the memory right after the picture, which no load may touch

void startProgram() {
  resetProgramState();
  graphics.backBuffer = allocateBlock(ScreenBytes);
  guard = allocateBlock(GuardBytes);
  fuzz::require(graphics.backBuffer.segment != 0 && guard.segment != 0);
  fuzz::require(linearAddress(guard) >= linearAddress(graphics.backBuffer) + ScreenBytes);
  fillBytes(guard, GuardValue, GuardBytes);
}

bool guardIntact() {
  std::array<uint8_t, GuardBytes> bytes{};
  copyFromMemory(bytes.data(), guard, GuardBytes);
  for (uint8_t b : bytes)
    if (b != GuardValue) return false;
  return true;
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::enterOwnFolder("picture");
  HeadlessPc& pc = fuzz::sharedPc();
  fuzz::require(!pc.run(startProgram).has_value());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::writeFile(FileName, data, size);
  HeadlessPc& pc = fuzz::sharedPc();
  auto ended = pc.run([] { loadPicture(graphics.backBuffer, graphics.workPalette, FileName); });
  if (size < SmallestPicture) {
    fuzz::require(ended == 1);
    fuzz::require(fuzz::textRow(0) == std::string("Damaged pcx \"") + FileName + "\"");
  } else {
    fuzz::require(!ended.has_value());
    // The palette is the file's last 768 bytes, six bits a component.
    const uint8_t* colours = data + size - PcxPaletteSize;
    for (size_t i = 0; i < graphics.workPalette.size(); ++i) {
      fuzz::require(graphics.workPalette[i].red == colours[3 * i] >> 2);
      fuzz::require(graphics.workPalette[i].green == colours[3 * i + 1] >> 2);
      fuzz::require(graphics.workPalette[i].blue == colours[3 * i + 2] >> 2);
    }
  }
  fuzz::require(!pc.stopped());
  fuzz::require(guardIntact());
  return 0;
}
