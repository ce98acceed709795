#pragma once
// DOS services: memory, the command line, the time of day, the exit.
#include <cstdint>

#include "platform/memory.h"

// Bytes of conventional memory free for allocation (the largest free block).
uint32_t freeMemory();
// Allocates a block of conventional memory; its first byte is at segment:0. Segment 0 on failure.
FarPtr allocateBlock(uint32_t bytes);
void releaseBlock(FarPtr block);

// Number of parameters on the command line.
uint16_t paramCount();

struct TimeOfDay {
  uint8_t hour = 0;
  uint8_t minute = 0;
  uint8_t second = 0;
  uint8_t hundredths = 0;
};
TimeOfDay timeOfDay();

// Ends the program with an exit code. Never returns.
[[noreturn]] void exitProgram(uint8_t code);
