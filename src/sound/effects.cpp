#include "sound/effects.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "graphics/display.h"
#include "platform/files.h"
#include "platform/memory.h"
#include "sound/sound_blaster.h"
#include "sound/sound_state.h"

namespace {
// The first block of a VOC file sits right after its 26-byte header: type, three bytes of
// length (time constant, packing and samples), time constant, packing, then the samples.
constexpr int64_t VocFirstBlock = 26;
constexpr uint16_t VocBlockHeaderSize = 6;
constexpr uint32_t VocBlockExtraBytes = 2;  // the time constant and packing bytes

// The largest block the 16-bit DMA count and soundBuffer hold.
constexpr uint32_t MostSamples = 65535;
// Above this the rate, 1,000,000 / (256 - tc), no longer fits 16 bits: 240 gives 62,500.
constexpr uint8_t HighestTimeConstant = 240;
// The BIOS timer: 1,193,182 Hz / 65,536.
constexpr long double TicksPerSecond = 18.20648193L;
// The counter goes back to 0 after 1800B0h ticks, at midnight.
constexpr int32_t TicksPerDay = 0x1800B0;

constexpr FarPtr BiosTickCounterHigh{0x0040, 0x006E};

// To the nearest integer, an exact half to the even neighbour, as the 8087 rounds.
long double roundEven(long double x) {
  long double below = std::floor(x);
  long double fraction = x - below;
  if (fraction > 0.5L) return below + 1;
  if (fraction < 0.5L) return below;
  return std::fmod(below, 2.0L) == 0 ? below : below + 1;
}

// The BIOS tick counter, read as two words, low word first. The timer interrupt can come
// between the two reads: at the hourly carry the pair would then read FFFFh with the new high
// word, an hour ahead, and an effect started then would be waited for an hour. A second look
// at the low word tells whether the counter moved while it was read.
int32_t readTickCounter() {
  // A tick spoils one try at most: the next comes 55 ms later, and a try takes microseconds.
  // Three tries are two more than that needs; looks that still disagree come from a machine
  // slower than its own timer, where no number of tries would make them agree.
  constexpr int TickReadTries = 3;
  uint16_t low = 0, high = 0, lowAgain = 0;
  for (int tries = 0; tries < TickReadTries; ++tries) {
    low = peekWord(BiosTickCounter);
    high = peekWord(BiosTickCounterHigh);
    lowAgain = peekWord(BiosTickCounter);
    if (lowAgain == low) break;
  }
  // The second look with a high word that goes with it: the one read between the looks unless
  // the low word came round between them, when only a high word read after it is sure to be
  // the new one. Never an hour ahead, so never a wait for an hour.
  if (lowAgain < low) high = peekWord(BiosTickCounterHigh);
  return static_cast<int32_t>(uint32_t{high} << 16 | lowAgain);
}

// An effect with nothing to play ends the moment it starts.
void startSilentEffect() {
  sound.soundStartTick = readTickCounter();
  sound.soundEndTick = sound.soundStartTick;
}
}  // namespace

void playEffect(char n) {
  if (!sound.soundEnabled) return;
  std::string name = std::string("zarn.vo") + n;
  // DOS opens only files: a folder or a pipe by that name is no effect to be found.
  uint16_t file = 0;
  if (dosOpen(name.c_str(), file) != DosError::None)
    fatalError("Unable to find voc \"" + name + "\"");

  uint8_t h[VocBlockHeaderSize] = {};
  uint64_t position = 0;
  uint16_t got = 0;
  dosSeek(file, VocFirstBlock, SeekFrom::Start, position);
  dosRead(file, h, VocBlockHeaderSize, got);
  uint32_t blockLength = h[1] | uint32_t{h[2]} << 8 | uint32_t{h[3]} << 16;
  if (got < VocBlockHeaderSize || blockLength <= VocBlockExtraBytes) {
    dosClose(file);
    startSilentEffect();
    return;
  }
  uint8_t timeConstant = std::min(h[4], HighestTimeConstant);
  auto rate = static_cast<uint16_t>(roundEven(static_cast<long double>(1000000.0f) /
                                              static_cast<long double>(256 - timeConstant)));
  auto samples = static_cast<uint16_t>(std::min(blockLength - VocBlockExtraBytes, MostSamples));

  // A file shorter than its block claims leaves the rest of the buffer as it was.
  std::vector<uint8_t> data(samples);
  dosRead(file, data.data(), samples, got);
  copyToMemory(sound.soundBuffer, data.data(), got);
  dosClose(file);

  startDmaPlayback(sound.soundBuffer, samples, rate);

  auto ticks = static_cast<int32_t>(roundEven(static_cast<long double>(samples) /
                                              static_cast<long double>(rate) * TicksPerSecond));
  int32_t counter = readTickCounter();
  sound.soundStartTick = counter;
  sound.soundEndTick =
      static_cast<int32_t>(static_cast<uint32_t>(counter) + static_cast<uint32_t>(ticks));
}

void waitEffectEnd() {
  if (!sound.soundEnabled) return;
  const auto endHigh = static_cast<int16_t>(static_cast<uint32_t>(sound.soundEndTick) >> 16);
  const auto endLow = static_cast<uint16_t>(sound.soundEndTick);
  while (true) {
    int32_t counter = readTickCounter();
    auto high = static_cast<int16_t>(static_cast<uint32_t>(counter) >> 16);
    auto low = static_cast<uint16_t>(counter);
    if (high > endHigh || (high == endHigh && low >= endLow)) return;
    // An effect that ends after midnight has an end the counter never reaches that day: once
    // the counter has gone back below the effect's start, the end lies a day's ticks lower.
    if (counter < sound.soundStartTick && counter + TicksPerDay >= sound.soundEndTick) return;
  }
}
