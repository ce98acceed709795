#pragma once
// The 8237 DMA controller as far as channel 1 goes: mask, byte-pointer flip-flop, mode,
// address, page and count registers, as the program writes them.
#include <cstdint>

class Machine;

class DmaController {
 public:
  explicit DmaController(Machine& machine);
  void attach();

  struct Channel {
    bool masked = true;
    uint8_t mode = 0;
    uint16_t address = 0;
    uint16_t count = 0;
    uint8_t page = 0;
  };
  const Channel& channel1() const { return channel1_; }
  // Reads one transfer's byte for channel 1: page:address, the address counting in 16 bits
  // within the page as the real controller does.
  uint8_t transferByte(uint32_t index) const;

 private:
  Machine& machine_;
  Channel channel1_;
  bool flipFlop_ = false;
};
