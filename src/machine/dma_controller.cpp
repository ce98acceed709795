#include "machine/dma_controller.h"

#include "machine/machine.h"

namespace {
constexpr uint8_t Channel1 = 0x01;
constexpr uint8_t MaskSetBit = 0x04;
constexpr uint8_t Channel1TerminalCount = 0x02;  // status register bit
}  // namespace

DmaController::DmaController(Machine& machine) : machine_(machine) {}

void DmaController::attach() {
  auto reader = [this](uint16_t port) { return readPort(port); };
  auto writer = [this](uint16_t port, uint8_t value) { writePort(port, value); };
  machine_.mapPorts(Channel1AddressPort, Channel1CountPort, reader, writer);
  machine_.mapPorts(StatusPort, MasterClearPort, reader, writer);
  machine_.mapPorts(Channel1PagePort, Channel1PagePort, reader, writer);
}

uint8_t DmaController::transferByte(uint32_t index) const {
  // The address register has 16 bits and the page register is not part of the count: a
  // block that runs past the end of a 64 KiB page wraps to the page's start.
  uint32_t step = (channel1_.mode & ModeDecrement) ? 0x10000 - (index & 0xFFFF) : index;
  uint32_t address = (channel1_.address + step) & 0xFFFF;
  return machine_.ram()[(uint32_t{channel1_.page} << 16 | address) & 0xFFFFF];
}

std::vector<uint8_t> DmaController::readForDevice(uint32_t wanted) {
  std::vector<uint8_t> bytes;
  if (channel1_.masked || (channel1_.mode & ModeTransferBits) != ModeReadTransfer) return bytes;
  // count + 1 transfers are left before terminal count.
  uint32_t left = uint32_t{channel1_.count} + 1;
  uint32_t taken = wanted < left ? wanted : left;
  bytes.reserve(taken);
  for (uint32_t i = 0; i < taken; ++i)
    bytes.push_back(transferByte(i));
  bool decrement = (channel1_.mode & ModeDecrement) != 0;
  channel1_.address =
      static_cast<uint16_t>(decrement ? channel1_.address - taken : channel1_.address + taken);
  channel1_.count = static_cast<uint16_t>(channel1_.count - taken);
  if (taken == left) {
    terminalCount_ = true;
    if (channel1_.mode & ModeAutoInit) {
      channel1_.address = channel1_.baseAddress;
      channel1_.count = channel1_.baseCount;
    } else {
      // Without auto-initialisation the 8237 masks the channel when it reaches terminal count.
      channel1_.masked = true;
    }
  }
  return bytes;
}

void DmaController::writeWordHalf(uint16_t& current, uint16_t& base, uint8_t value) {
  uint16_t word = flipFlop_ ? static_cast<uint16_t>((current & 0x00FF) | (value << 8))
                            : static_cast<uint16_t>((current & 0xFF00) | value);
  current = base = word;
  flipFlop_ = !flipFlop_;
}

uint8_t DmaController::readWordHalf(uint16_t value) {
  uint8_t half = flipFlop_ ? static_cast<uint8_t>(value >> 8) : static_cast<uint8_t>(value);
  flipFlop_ = !flipFlop_;
  return half;
}

uint8_t DmaController::readPort(uint16_t port) {
  switch (port) {
    case Channel1AddressPort:
      return readWordHalf(channel1_.address);
    case Channel1CountPort:
      return readWordHalf(channel1_.count);
    case StatusPort: {
      // Reading the status clears its terminal-count bits.
      uint8_t status = terminalCount_ ? Channel1TerminalCount : 0;
      terminalCount_ = false;
      return status;
    }
    case Channel1PagePort:
      return channel1_.page;
    default:
      return 0xFF;
  }
}

void DmaController::writePort(uint16_t port, uint8_t value) {
  switch (port) {
    case Channel1AddressPort:
      writeWordHalf(channel1_.address, channel1_.baseAddress, value);
      break;
    case Channel1CountPort:
      writeWordHalf(channel1_.count, channel1_.baseCount, value);
      break;
    case SingleMaskPort:
      if ((value & ModeChannelBits) == Channel1) channel1_.masked = (value & MaskSetBit) != 0;
      break;
    case ModePort:
      if ((value & ModeChannelBits) == Channel1) channel1_.mode = value;
      break;
    case ClearFlipFlopPort:
      flipFlop_ = false;
      break;
    case MasterClearPort:
      // A master clear is a hardware reset of the controller: all channels masked.
      flipFlop_ = false;
      terminalCount_ = false;
      channel1_.masked = true;
      break;
    case Channel1PagePort:
      // The register holds eight bits; with 20 address lines only the low four reach memory.
      channel1_.page = value;
      break;
    default:
      break;
  }
}
