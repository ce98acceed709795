#include "machine/sound_card.h"

#include "machine/machine.h"

namespace {
__extension__ typedef unsigned __int128 Wide;
constexpr uint64_t NanosecondsPerSecond = 1'000'000'000;
// The status ports give their news in bit 7; the unused bits read as ones on the card.
constexpr uint8_t StatusSet = 0xFF;
constexpr uint8_t StatusClear = 0x7F;
}  // namespace

SoundCard::SoundCard(Machine& machine) : machine_(machine) {}

void SoundCard::attach() {
  base_ = machine_.config().soundBase;
  if (!base_) return;
  machine_.mapPorts(
      static_cast<uint16_t>(*base_ + DspReset), static_cast<uint16_t>(*base_ + DspReadStatus),
      [this](uint16_t port) { return readPort(port); },
      [this](uint16_t port, uint8_t value) { writePort(port, value); });
}

uint32_t SoundCard::rateFor(uint8_t timeConstant) {
  uint32_t divisor = 256u - timeConstant;
  return (1'000'000 + divisor / 2) / divisor;
}

bool SoundCard::busy() {
  MachineTime now = machine_.now();
  return inReset_ || now < readyAt_ || now < busyUntil_;
}

uint8_t SoundCard::readPort(uint16_t port) {
  bool answering = !inReset_ && machine_.now() >= readyAt_;
  switch (static_cast<uint16_t>(port - *base_)) {
    case DspReadData:
      // With nothing waiting the latch still holds the byte read last.
      if (answering) dataWaiting_ = false;
      return data_;
    case DspWrite:
      return busy() ? StatusSet : StatusClear;
    case DspReadStatus:
      return answering && dataWaiting_ ? StatusSet : StatusClear;
    default:
      return 0xFF;
  }
}

void SoundCard::writePort(uint16_t port, uint8_t value) {
  switch (static_cast<uint16_t>(port - *base_)) {
    case DspReset:
      reset(value);
      break;
    case DspWrite:
      // The DSP takes a byte only when its write buffer is empty; one written while the
      // status says busy overwrites the latch before the DSP has read it, and is lost.
      if (busy()) break;
      busyUntil_ = machine_.now() + WriteBusy;
      take(value);
      break;
    default:
      break;
  }
}

void SoundCard::reset(uint8_t value) {
  MachineTime now = machine_.now();
  if (value & 0x01) {
    if (!inReset_) resetRaisedAt_ = now;
    inReset_ = true;
    return;
  }
  if (!inReset_) return;
  inReset_ = false;
  // A pulse shorter than the DSP can see leaves it as it was.
  if (now - resetRaisedAt_ < ResetPulse) return;
  silence();
  speakerOn_ = false;
  argumentsLeft_ = 0;
  data_ = DspResetAnswer;
  dataWaiting_ = true;
  readyAt_ = now + ResetRecovery;
}

void SoundCard::take(uint8_t byte) {
  if (argumentsLeft_ > 0) {
    arguments_[argumentCount_++] = byte;
    if (--argumentsLeft_ > 0) return;
    if (command_ == DspTimeConstant) timeConstant_ = arguments_[0];
    if (command_ == DspSingleCycleOutput)
      startOutput(static_cast<uint16_t>(arguments_[0] | arguments_[1] << 8));
    return;
  }
  argumentCount_ = 0;
  switch (byte) {
    case DspSpeakerOn:
      speakerOn_ = true;
      break;
    case DspTimeConstant:
      command_ = byte;
      argumentsLeft_ = 1;
      break;
    case DspSingleCycleOutput:
      command_ = byte;
      argumentsLeft_ = 2;
      break;
    default:
      break;  // commands this card model does not know are ignored
  }
}

void SoundCard::startOutput(uint16_t countMinusOne) {
  // The DSP asks channel 1 for count + 1 bytes. A masked or wrongly programmed channel gives
  // it none, and the block that played before stops all the same.
  std::vector<uint8_t> samples = machine_.dma.readForDevice(uint32_t{countMinusOne} + 1);
  silence();
  // With the speaker off the block goes by unheard; the speaker only comes on by its command
  // and goes off only at a reset, which ends any block.
  if (samples.empty() || !speakerOn_) return;
  playing_ = Block{rateFor(timeConstant_), std::move(samples), machine_.now()};
  machine_.host().playAudioBlock(machine_.now(), playing_->rate, playing_->samples);
}

size_t SoundCard::samplesPlayed(const Block& block) {
  Wide played = Wide{static_cast<uint64_t>((machine_.now() - block.start).count())} * block.rate /
                NanosecondsPerSecond;
  return played < block.samples.size() ? static_cast<size_t>(played) : block.samples.size();
}

void SoundCard::silence() {
  // Only a block still sounding needs cutting off.
  bool cut = playing_ && samplesPlayed(*playing_) < playing_->samples.size();
  if (cut) machine_.host().playAudioBlock(machine_.now(), playing_->rate, {});
  playing_.reset();
}
