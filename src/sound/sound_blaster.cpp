#include "sound/sound_blaster.h"

#include "platform/delay.h"
#include "platform/interrupts.h"
#include "platform/memory.h"
#include "platform/ports.h"
#include "sound/sound_state.h"

namespace {
// DSP port offsets from the card's base.
constexpr uint16_t DspReset = 0x06;
constexpr uint16_t DspReadData = 0x0A;
constexpr uint16_t DspWriteData = 0x0C;
constexpr uint16_t DspReadStatus = 0x0E;
constexpr uint16_t FirstCardBase = 0x200;

constexpr uint8_t DspReady = 0x80;  // bit 7 of both status ports
constexpr uint8_t DspResetAnswer = 0xAA;
constexpr uint8_t DspSpeakerOn = 0xD1;
constexpr uint8_t DspTimeConstant = 0x40;
constexpr uint8_t DspSingleCycleOutput = 0x14;

// The 8237's first controller and channel 1's page register.
constexpr uint16_t DmaChannel1Address = 0x02;
constexpr uint16_t DmaChannel1Count = 0x03;
constexpr uint16_t DmaSingleMask = 0x0A;
constexpr uint16_t DmaMode = 0x0B;
constexpr uint16_t DmaClearFlipFlop = 0x0C;
constexpr uint16_t DmaChannel1Page = 0x83;
constexpr uint8_t DmaMaskChannel1 = 0x05;
constexpr uint8_t DmaUnmaskChannel1 = 0x01;
// Single transfer, address incrementing, no auto-initialisation, memory to card, channel 1.
constexpr uint8_t DmaPlayMode = 0x49;

// A DSP that stays busy would hold the game for ever. Three steps of the BIOS counter: the
// first begins a whole tick, two more make just over 100 ms, far longer than any real card
// needs for a byte.
constexpr uint16_t DspPatienceTicks = 3;

// Waits for the DSP's write buffer to empty; false if it never does.
bool waitDspReady() {
  if (!(portIn(sound.ports.writeStatusPort) & DspReady)) return true;
  uint16_t lastTick = peekWord(BiosTickCounter);
  uint16_t ticksSeen = 0;
  while (portIn(sound.ports.writeStatusPort) & DspReady) {
    uint16_t tick = peekWord(BiosTickCounter);
    if (tick != lastTick) {
      lastTick = tick;
      if (++ticksSeen >= DspPatienceTicks) return false;
    }
  }
  return true;
}
}  // namespace

bool dspReset(uint16_t index) {
  auto base = static_cast<uint16_t>(index * 16 + FirstCardBase);
  sound.ports.resetPort = static_cast<uint16_t>(base + DspReset);
  sound.ports.readDataPort = static_cast<uint16_t>(base + DspReadData);
  sound.ports.writeDataPort = static_cast<uint16_t>(base + DspWriteData);
  sound.ports.writeStatusPort = static_cast<uint16_t>(base + DspWriteData);
  sound.ports.readStatusPort = static_cast<uint16_t>(base + DspReadStatus);
  sound.dspGaveUp = false;

  portOut(sound.ports.resetPort, 0x01);
  delayMs(10);
  portOut(sound.ports.resetPort, 0x00);
  delayMs(10);
  // One look at the status and one at the data: a card that has not answered by now is
  // taken to be absent.
  if (!(portIn(sound.ports.readStatusPort) & DspReady)) return false;
  return portIn(sound.ports.readDataPort) == DspResetAnswer;
}

void dspWrite(uint8_t value) {
  if (sound.dspGaveUp) return;
  if (!waitDspReady()) {
    // The card stopped answering: the rest of the run is silent rather than frozen.
    sound.dspGaveUp = true;
    sound.soundEnabled = false;
    return;
  }
  portOut(sound.ports.writeDataPort, value);
}

void speakerOn() {
  dspWrite(DspSpeakerOn);
}

void startDmaPlayback(FarPtr buffer, uint16_t length, uint16_t rate) {
  speakerOn();
  auto n = static_cast<uint16_t>(length - 1);
  // The controller takes the low 16 bits of the physical address and, apart, its page.
  auto address = static_cast<uint16_t>(buffer.segment * 16 + buffer.offset);
  auto page =
      static_cast<uint8_t>(static_cast<uint16_t>(buffer.offset / 16 + buffer.segment) / 4096);

  portOut(DmaSingleMask, DmaMaskChannel1);
  portOut(DmaClearFlipFlop, 0x00);
  portOut(DmaMode, DmaPlayMode);
  portOut(DmaChannel1Address, lowByte(address));
  portOut(DmaChannel1Address, highByte(address));
  portOut(DmaChannel1Page, page);
  portOut(DmaChannel1Count, lowByte(n));
  portOut(DmaChannel1Count, highByte(n));
  portOut(DmaSingleMask, DmaUnmaskChannel1);

  // The DSP's time constant is 256 - 1,000,000 / rate, the division truncating.
  auto timeConstant = static_cast<uint8_t>(256 - 1000000u / rate);
  dspWrite(DspTimeConstant);
  dspWrite(timeConstant);
  dspWrite(DspSingleCycleOutput);
  dspWrite(lowByte(n));
  dspWrite(highByte(n));
}
