#pragma once
// A Sound Blaster compatible card: the DSP's reset, status and data ports at its base port,
// and of its commands the speaker on, the time constant and 8-bit single-cycle DMA output on
// channel 1. Any other command byte is ignored, as a DSP of another model ignores one it does
// not have; its data bytes, if it has any, are then taken as commands.
#include <cstdint>
#include <optional>
#include <vector>

#include "machine/machine_time.h"

class Machine;

class SoundCard {
 public:
  explicit SoundCard(Machine& machine);
  // Maps the DSP's ports at the configured base; a machine without a card maps nothing and
  // its ports read as the open bus.
  void attach();

  // Samples a second for a time constant: 1,000,000 / (256 - tc), to the nearest hertz.
  static uint32_t rateFor(uint8_t timeConstant);

  // Where a card can sit: the bases the cards of the day were jumpered to, 210h to 280h in
  // steps of 10h (the setup screen offers 210h to 260h). The card decodes sixteen ports from
  // its base; none of these meets another device of this machine (the DMA controller low down,
  // the VGA at 3C0h), whereas a card over the VGA's ports would take its registers.
  static constexpr uint16_t FirstBase = 0x210;
  static constexpr uint16_t LastBase = 0x280;
  static constexpr uint16_t BaseStep = 0x10;
  static constexpr uint16_t PortsDecoded = 0x10;
  static constexpr bool fitsAt(uint16_t base) {
    return base >= FirstBase && base <= LastBase && base % BaseStep == 0;
  }

  // DSP port offsets from the base.
  static constexpr uint16_t DspReset = 0x06;
  static constexpr uint16_t DspReadData = 0x0A;
  static constexpr uint16_t DspWrite = 0x0C;  // data and commands; read: write status
  static constexpr uint16_t DspReadStatus = 0x0E;

  // DSP commands the card knows.
  static constexpr uint8_t DspSpeakerOn = 0xD1;
  static constexpr uint8_t DspTimeConstant = 0x40;
  static constexpr uint8_t DspSingleCycleOutput = 0x14;
  static constexpr uint8_t DspResetAnswer = 0xAA;

  // The DSP's timing. The reset line must be held high for 3 us to be seen; the DSP then
  // needs about 100 us before its 0xAA is ready; each byte written keeps it busy briefly.
  static constexpr MachineTime ResetPulse = std::chrono::microseconds(3);
  static constexpr MachineTime ResetRecovery = std::chrono::microseconds(100);
  static constexpr MachineTime WriteBusy = std::chrono::microseconds(2);

 private:
  struct Block {
    uint32_t rate = 0;
    std::vector<uint8_t> samples;
    MachineTime start{0};  // of the first sample
  };

  uint8_t readPort(uint16_t port);
  void writePort(uint16_t port, uint8_t value);
  void reset(uint8_t value);
  bool busy();
  void take(uint8_t byte);
  void startOutput(uint16_t countMinusOne);
  // How many samples of the block have been played by now.
  size_t samplesPlayed(const Block& block);
  void silence();

  Machine& machine_;
  std::optional<uint16_t> base_;

  bool inReset_ = false;
  MachineTime resetRaisedAt_{0};
  MachineTime readyAt_{0};    // after a reset: nothing is answered before this
  MachineTime busyUntil_{0};  // the write buffer is full until this
  bool dataWaiting_ = false;  // a byte for the program at the read-data port
  uint8_t data_ = 0;

  uint8_t command_ = 0;  // the command whose data bytes are awaited, while some are
  uint8_t argumentsLeft_ = 0;
  uint8_t arguments_[2] = {0, 0};
  uint8_t argumentCount_ = 0;

  bool speakerOn_ = false;
  uint8_t timeConstant_ = 0;
  std::optional<Block> playing_;  // the block last handed to the host, which may still play
};
