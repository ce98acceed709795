#pragma once
// The DOS the program runs under: memory blocks from the arena, the command line, the time of
// day, and the end of the program.
#include <cstdint>
#include <string>
#include <vector>

class Machine;

class DosServices {
 public:
  explicit DosServices(Machine& machine);

  // Largest block free, in bytes.
  uint32_t freeBytes() const;
  // Segment of a new block, or 0 when it does not fit.
  uint16_t allocate(uint32_t bytes);
  void release(uint16_t segment);
  uint16_t parameterCount() const;
  // Time of day from the clock: hours, minutes, seconds, hundredths.
  void timeOfDay(uint8_t& hour, uint8_t& minute, uint8_t& second, uint8_t& hundredths);

 private:
  struct Block {
    uint32_t start;  // linear
    uint32_t bytes;
  };
  Machine& machine_;
  std::vector<Block> blocks_;  // in address order
  uint32_t arenaBytes_;
};
