// The effect loader on any file, with sound on and a card at 220h: a file too short for its
// block header, or a block without samples, sends nothing to the card and ends at once; any
// other file plays its first block's samples as read, at most 65,535 of them and never faster
// than 62,500 a second, and the wait for its end comes to an end.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "fuzz_support.h"
#include "graphics/graphics_state.h"
#include "platform/dos.h"
#include "platform/memory.h"
#include "shell/program.h"
#include "shell/shell_state.h"
#include "sound/effects.h"
#include "sound/sound_blaster.h"
#include "sound/sound_state.h"

namespace {
constexpr const char* FileName = "zarn.vo2";
constexpr size_t FirstSample = 32;
constexpr uint32_t MostSamples = 65535;
constexpr uint32_t HighestRate = 62500;                          // time constant 240
constexpr MachineTime LongestEffect = std::chrono::seconds(17);  // 65,535 samples at 3,906 a second
constexpr uint8_t CardAt220h = 2;

// Start-up as the program makes it: both buffers, then the card found and its speaker on.
void startProgram() {
  resetProgramState();
  graphics.backBuffer = allocateBlock(BackBufferBytes);
  sound.soundBuffer = allocateBlock(SoundBufferBytes);
  fuzz::require(sound.soundBuffer.segment != 0);
  sound.soundPortIndex = CardAt220h;
  fuzz::require(dspReset(CardAt220h));
  sound.soundEnabled = true;
  speakerOn();
}

uint32_t claimedSamples(const uint8_t* data, size_t size) {
  if (size < FirstSample) return 0;
  const uint32_t length = data[27] | uint32_t{data[28]} << 8 | uint32_t{data[29]} << 16;
  return length <= 2 ? 0 : length - 2;
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::enterOwnFolder("effect");
  fuzz::require(!fuzz::sharedPc().run(startProgram).has_value());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::writeFile(FileName, data, size);
  HeadlessPc& pc = fuzz::sharedPc();
  pc.host().audio.clear();
  // The samples the file holds; past the file's end the buffer keeps what it had.
  const uint32_t claimed = claimedSamples(data, size);
  const uint32_t played = claimed < MostSamples ? claimed : MostSamples;
  const uint32_t inFile =
      size > FirstSample ? std::min<uint32_t>(played, static_cast<uint32_t>(size - FirstSample))
                         : 0;
  std::vector<uint8_t> expected(played);
  if (inFile > 0) std::memcpy(expected.data(), data + FirstSample, inFile);
  if (played > inFile)
    copyFromMemory(expected.data() + inFile, farAdd(sound.soundBuffer, inFile), played - inFile);

  const MachineTime started = pc.machine().now();
  auto ended = pc.run([] {
    playEffect('2');
    waitEffectEnd();
  });
  fuzz::require(!ended.has_value() && !pc.stopped());
  fuzz::require(sound.soundEnabled);
  fuzz::require(pc.machine().now() - started < LongestEffect);

  // Blocks of no samples are the card falling silent (a block cut off by the next); they are
  // not what was played.
  std::vector<AudioBlock> blocks;
  for (const AudioBlock& b : pc.host().audio)
    if (!b.samples.empty()) blocks.push_back(b);
  if (claimed == 0) {
    fuzz::require(blocks.empty());
    return 0;
  }
  fuzz::require(blocks.size() == 1);
  const AudioBlock& block = blocks.front();
  fuzz::require(block.samples.size() == played);
  fuzz::require(block.rate >= 3906 && block.rate <= HighestRate);
  fuzz::require(std::memcmp(block.samples.data(), expected.data(), played) == 0);
  return 0;
}
