#include "graphics/pcx_loader.h"

#include <algorithm>
#include <array>
#include <string>

#include "graphics/display.h"
#include "platform/files.h"
#include "platform/memory.h"

namespace {
// Header and palette: the smallest file that still has both.
constexpr uint32_t PcxFrameSize = PcxHeaderSize + PcxPaletteSize;
constexpr uint8_t RunCodeBits = 0xC0;  // both top bits set: the low six bits count a run
constexpr uint8_t RunCountMask = 0x3F;

std::string quotedName(std::string_view text, std::string_view fileName) {
  std::string message(text);
  message += '"';
  message += fileName;
  message += '"';
  return message;
}

// The decoder stores into a 64,000-byte picture; whatever would land beyond it is dropped.
void storePixels(FarPtr destination, uint64_t position, uint8_t value, uint32_t count) {
  if (position >= ScreenBytes) return;
  const auto room = static_cast<uint32_t>(ScreenBytes - position);
  const uint32_t stored = std::min(count, room);
  if (stored == 1)
    pokeByte(farAdd(destination, static_cast<uint32_t>(position)), value);
  else
    fillBytes(farAdd(destination, static_cast<uint32_t>(position)), value, stored);
}
}  // namespace

void loadPicture(FarPtr destination, Palette& palette, std::string_view fileName) {
  const std::string name(fileName);
  // DOS opens only files: a folder or a pipe by that name is no picture to be found.
  uint16_t file = 0;
  if (dosOpen(name.c_str(), file) != DosError::None)
    fatalError(quotedName("Unable to find pcx ", fileName));

  uint64_t fileSize = 0;
  dosSeek(file, 0, SeekFrom::End, fileSize);
  // A file too short for header and palette has nothing to decode: the old loader would have
  // wrapped its data length round to nearly 64 KiB and decoded the file's tail as pixels.
  if (fileSize < PcxFrameSize) fatalError(quotedName("Damaged pcx ", fileName));

  // The header says nothing the game needs: every picture is 320 x 200 in 256 colours.
  uint64_t filePosition = PcxHeaderSize;
  dosSeek(file, PcxHeaderSize, SeekFrom::Start, filePosition);

  // Longer pictures than 64 KiB of data are decoded whole (and clipped like any other), rather
  // than by the 16-bit remainder of their length: up to the picture's last pixel, since nothing
  // after it can change the picture. A file of gigabytes is read no further than that.
  const uint64_t dataLength = fileSize - PcxFrameSize;
  uint64_t outputPosition = 0;  // wide enough that no file, however long, wraps it back
  // Zeroed afresh, so that a read that comes short never hands the decoder stale stack bytes.
  std::array<uint8_t, ReadAheadSize> readAhead{};
  uint16_t readIndex = ReadAheadSize - 1;  // the first data byte fills the buffer
  uint8_t runCount = 0;

  for (uint64_t j = 1; j <= dataLength && outputPosition < ScreenBytes; ++j) {
    if (++readIndex > ReadAheadSize - 1) {
      readIndex = 0;
      // The last chunk takes only what is left of the file, palette and all.
      const uint64_t left = fileSize - filePosition;
      const auto wanted = static_cast<uint16_t>(std::min<uint64_t>(left, ReadAheadSize));
      uint16_t got = 0;
      dosRead(file, readAhead.data(), wanted, got);
      filePosition += got;
    }
    const uint8_t current = readAhead[readIndex];
    if (runCount != 0) {
      // The byte after a run code is its value, whatever its top bits say.
      storePixels(destination, outputPosition, current, runCount);
      outputPosition += runCount;
      runCount = 0;
    } else if ((current & RunCodeBits) == RunCodeBits) {
      runCount = current & RunCountMask;  // 192 counts no pixel: the next byte is a code again
    } else {
      storePixels(destination, outputPosition, current, 1);
      ++outputPosition;
    }
  }
  dosClose(file);

  // The palette is read through a second open of the same file, as the original loader did;
  // if that open fails the palette comes out black. The name is looked up afresh, so it must
  // again be a file: a pipe put there meanwhile would block the open for ever.
  std::array<uint8_t, PcxPaletteSize> colours{};
  uint16_t again = 0;
  if (dosOpen(name.c_str(), again) == DosError::None) {
    uint64_t position = 0;
    uint16_t got = 0;
    if (dosSeek(again, static_cast<int64_t>(fileSize - PcxPaletteSize), SeekFrom::Start,
                position) == DosError::None)
      dosRead(again, colours.data(), PcxPaletteSize, got);
    dosClose(again);
  }
  // The file holds 8 bits a component, the DAC takes 6: the two low bits are dropped.
  for (size_t i = 0; i < palette.size(); ++i) {
    palette[i].red = static_cast<uint8_t>(colours[3 * i] >> 2);
    palette[i].green = static_cast<uint8_t>(colours[3 * i + 1] >> 2);
    palette[i].blue = static_cast<uint8_t>(colours[3 * i + 2] >> 2);
  }
}
