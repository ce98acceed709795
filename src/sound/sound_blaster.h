#pragma once
// The Sound Blaster's DSP and 8-bit single-cycle DMA output on channel 1.
#include <cstdint>

#include "platform/memory.h"

bool dspReset(uint16_t index);
void dspWrite(uint8_t value);
void speakerOn();
void startDmaPlayback(FarPtr buffer, uint16_t length, uint16_t rate);
