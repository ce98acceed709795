#include "machine/dma_controller.h"

#include "machine/machine.h"

namespace {
constexpr uint8_t Channel1 = 0x01;
constexpr uint8_t MaskSetBit = 0x04;
}  // namespace

DmaController::DmaController(Machine& machine) : machine_(machine) {}

void DmaController::attach() {
  // Write-only: with no reader the machine answers a read with the open bus.
  auto writer = [this](uint16_t port, uint8_t value) { writePort(port, value); };
  machine_.mapPorts(Channel1AddressPort, Channel1CountPort, nullptr, writer);
  machine_.mapPorts(SingleMaskPort, ClearFlipFlopPort, nullptr, writer);
  machine_.mapPorts(Channel1PagePort, Channel1PagePort, nullptr, writer);
}

std::vector<uint8_t> DmaController::readForDevice(uint32_t wanted) {
  std::vector<uint8_t> bytes;
  // Of the modes, this controller moves data in the one a sound block needs: read transfer,
  // address counting up, no auto-initialisation. In any other the device gets nothing.
  const uint8_t kind = mode_ & (ModeTransferBits | ModeAutoInit | ModeDecrement);
  if (masked_ || kind != ModeReadTransfer) return bytes;
  // count + 1 transfers are left before terminal count.
  uint32_t left = uint32_t{count_} + 1;
  uint32_t taken = wanted < left ? wanted : left;
  bytes.reserve(taken);
  for (uint32_t i = 0; i < taken; ++i) {
    // The address register has 16 bits and the page register is not part of the count: a
    // block that runs past the end of a 64 KiB page wraps to the page's start.
    uint32_t address = (address_ + i) & 0xFFFF;
    bytes.push_back(machine_.ram()[(uint32_t{page_} << 16 | address) & (memory_map::Size - 1)]);
  }
  address_ = static_cast<uint16_t>(address_ + taken);
  count_ = static_cast<uint16_t>(count_ - taken);
  // Without auto-initialisation the 8237 masks the channel when it reaches terminal count.
  if (taken == left) masked_ = true;
  return bytes;
}

void DmaController::writeWordHalf(uint16_t& word, uint8_t value) {
  word = flipFlop_ ? static_cast<uint16_t>((word & 0x00FF) | (value << 8))
                   : static_cast<uint16_t>((word & 0xFF00) | value);
  flipFlop_ = !flipFlop_;
}

void DmaController::writePort(uint16_t port, uint8_t value) {
  switch (port) {
    case Channel1AddressPort:
      writeWordHalf(address_, value);
      break;
    case Channel1CountPort:
      writeWordHalf(count_, value);
      break;
    case SingleMaskPort:
      if ((value & ModeChannelBits) == Channel1) masked_ = (value & MaskSetBit) != 0;
      break;
    case ModePort:
      if ((value & ModeChannelBits) == Channel1) mode_ = value;
      break;
    case ClearFlipFlopPort:
      flipFlop_ = false;
      break;
    case Channel1PagePort:
      // The register holds eight bits; with 20 address lines only the low four reach memory.
      page_ = value;
      break;
    default:
      break;
  }
}
