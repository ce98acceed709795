#pragma once
// The 8237 DMA controller as far as channel 1 goes: mask, byte-pointer flip-flop, mode,
// address, page and count registers, written as a sound driver writes them. The read side
// (address and count read-back, the status register) is not built: its ports read as the
// open bus.
#include <cstdint>
#include <vector>

class Machine;

class DmaController {
 public:
  explicit DmaController(Machine& machine);
  void attach();

  // A device on channel 1 asks for up to wanted bytes, memory to device. The controller gives
  // bytes only while the channel is unmasked and programmed for single read transfers with
  // the address counting up and no auto-initialisation, and stops at terminal count; the
  // address and count then stand where the transfer left them.
  std::vector<uint8_t> readForDevice(uint32_t wanted);

  // Port numbers of the first controller and of channel 1's page register.
  static constexpr uint16_t Channel1AddressPort = 0x02;
  static constexpr uint16_t Channel1CountPort = 0x03;
  static constexpr uint16_t SingleMaskPort = 0x0A;
  static constexpr uint16_t ModePort = 0x0B;
  static constexpr uint16_t ClearFlipFlopPort = 0x0C;
  static constexpr uint16_t Channel1PagePort = 0x83;

  // Mode register fields.
  static constexpr uint8_t ModeChannelBits = 0x03;
  static constexpr uint8_t ModeTransferBits = 0x0C;
  static constexpr uint8_t ModeReadTransfer = 0x08;  // memory to device
  static constexpr uint8_t ModeAutoInit = 0x10;
  static constexpr uint8_t ModeDecrement = 0x20;

 private:
  void writePort(uint16_t port, uint8_t value);
  // Low byte first, then high byte, as the flip-flop says.
  void writeWordHalf(uint16_t& word, uint8_t value);

  Machine& machine_;
  bool masked_ = true;  // the controller starts with every channel masked
  uint8_t mode_ = 0;
  uint16_t address_ = 0;   // current address, the low 16 bits of the physical address
  uint16_t count_ = 0;     // current count: transfers left minus one
  uint8_t page_ = 0;       // page register 83h: bits 16 and up of the physical address
  bool flipFlop_ = false;  // false: the next byte is the low byte
};
