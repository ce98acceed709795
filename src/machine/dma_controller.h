#pragma once
// The 8237 DMA controller as far as channel 1 goes: mask, byte-pointer flip-flop, mode,
// address, page and count registers, as the program writes them.
#include <cstdint>
#include <vector>

class Machine;

class DmaController {
 public:
  explicit DmaController(Machine& machine);
  void attach();

  struct Channel {
    bool masked = true;  // the controller starts with every channel masked
    uint8_t mode = 0;
    uint16_t address = 0;  // current address, the low 16 bits of the physical address
    uint16_t count = 0;    // current count: transfers left minus one
    uint16_t baseAddress = 0;
    uint16_t baseCount = 0;
    uint8_t page = 0;  // page register 83h: bits 16 and up of the physical address
  };
  const Channel& channel1() const { return channel1_; }
  // Reads one transfer's byte for channel 1: page:address, the address counting in 16 bits
  // within the page as the real controller does.
  uint8_t transferByte(uint32_t index) const;

  // A device on channel 1 asks for up to wanted bytes, memory to device. The controller gives
  // bytes only while the channel is unmasked and programmed for a read transfer, and stops at
  // terminal count; the channel's registers then stand where the transfer left them.
  std::vector<uint8_t> readForDevice(uint32_t wanted);

  // Port numbers of the first controller and of channel 1's page register.
  static constexpr uint16_t Channel1AddressPort = 0x02;
  static constexpr uint16_t Channel1CountPort = 0x03;
  static constexpr uint16_t StatusPort = 0x08;
  static constexpr uint16_t SingleMaskPort = 0x0A;
  static constexpr uint16_t ModePort = 0x0B;
  static constexpr uint16_t ClearFlipFlopPort = 0x0C;
  static constexpr uint16_t MasterClearPort = 0x0D;
  static constexpr uint16_t Channel1PagePort = 0x83;

  // Mode register fields.
  static constexpr uint8_t ModeChannelBits = 0x03;
  static constexpr uint8_t ModeTransferBits = 0x0C;
  static constexpr uint8_t ModeReadTransfer = 0x08;  // memory to device
  static constexpr uint8_t ModeAutoInit = 0x10;
  static constexpr uint8_t ModeDecrement = 0x20;

 private:
  uint8_t readPort(uint16_t port);
  void writePort(uint16_t port, uint8_t value);
  // Low byte first, then high byte, as the flip-flop says.
  void writeWordHalf(uint16_t& current, uint16_t& base, uint8_t value);
  uint8_t readWordHalf(uint16_t value);

  Machine& machine_;
  Channel channel1_;
  bool flipFlop_ = false;  // false: the next byte is the low byte
  bool terminalCount_ = false;
};
