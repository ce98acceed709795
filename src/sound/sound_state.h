#pragma once
// The sound state: the card's port set, whether sound is on, the sample buffer and the moment
// the effect started last will have ended.
#include <cstdint>

#include "platform/memory.h"

struct SoundPorts {
  uint16_t resetPort = 0;
  uint16_t readDataPort = 0;
  uint16_t writeDataPort = 0;
  uint16_t writeStatusPort = 0;
  uint16_t readStatusPort = 0;
};

struct SoundState {
  SoundPorts ports;
  uint8_t soundPortIndex = 0;  // 0 no card; 1..6 the base 200h + 16 x index
  bool soundEnabled = false;
  FarPtr soundBuffer;  // 65,535 bytes from DOS, allocated at start-up
  int32_t soundEndTick = 0;
  // The tick count at which that effect started: an end past midnight is told by the counter
  // having gone back below it.
  int32_t soundStartTick = 0;
  // The DSP stopped taking bytes: nothing more is sent to it for the rest of the run.
  bool dspGaveUp = false;
};

extern SoundState sound;

void resetSoundState();
