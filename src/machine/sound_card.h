#pragma once
// A Sound Blaster compatible card: the DSP's reset, status and data ports at its base port,
// the speaker, the time constant and 8-bit single-cycle DMA output on channel 1.
#include <cstdint>

class Machine;

class SoundCard {
 public:
  explicit SoundCard(Machine& machine);
  void attach();

 private:
  Machine& machine_;
};
