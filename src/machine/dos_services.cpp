#include "machine/dos_services.h"

#include <algorithm>

#include "machine/machine.h"

namespace {
constexpr uint32_t Paragraph = 16;
uint32_t paragraphs(uint32_t bytes) {
  return (bytes + Paragraph - 1) / Paragraph * Paragraph;
}
}  // namespace

DosServices::DosServices(Machine& machine)
    : machine_(machine),
      arenaBytes_(
          std::min(machine.config().freeMemory, memory_map::ArenaEnd - memory_map::ArenaStart)) {}

uint32_t DosServices::freeBytes() const {
  // The largest gap between blocks; the figure counts bytes, the last gap ends at the arena's
  // set size, so the free-memory setting reads back exactly.
  uint32_t largest = 0;
  uint32_t cursor = memory_map::ArenaStart;
  const uint32_t end = memory_map::ArenaStart + arenaBytes_;
  for (const Block& block : blocks_) {
    largest = std::max(largest, block.start - cursor);
    cursor = block.start + paragraphs(block.bytes);
  }
  if (end > cursor) largest = std::max(largest, end - cursor);
  return largest;
}

uint16_t DosServices::allocate(uint32_t bytes) {
  if (bytes == 0) return 0;
  const uint32_t end = memory_map::ArenaStart + arenaBytes_;
  // The arena's last paragraph may be part-used: a block fits when its bytes do.
  uint32_t cursor = memory_map::ArenaStart;
  auto place = blocks_.begin();
  for (; place != blocks_.end(); ++place) {
    if (place->start - cursor >= bytes) break;
    cursor = place->start + paragraphs(place->bytes);
  }
  uint32_t limit = place == blocks_.end() ? end : place->start;
  if (cursor > limit || limit - cursor < bytes) return 0;
  blocks_.insert(place, Block{cursor, bytes});
  return static_cast<uint16_t>(cursor / Paragraph);
}

void DosServices::release(uint16_t segment) {
  uint32_t start = uint32_t{segment} * Paragraph;
  std::erase_if(blocks_, [start](const Block& b) { return b.start == start; });
}

uint16_t DosServices::parameterCount() const {
  return static_cast<uint16_t>(std::min<size_t>(machine_.config().parameters.size(), 0xFFFF));
}

void DosServices::timeOfDay(uint8_t& hour, uint8_t& minute, uint8_t& second, uint8_t& hundredths) {
  // DOS keeps the time from the tick counter, so it moves in steps of about 55 ms.
  uint64_t ticks = machine_.bios.ticks();
  uint64_t centiseconds = ticks * 8640000 / Bios::TicksPerDay;
  // The tick count goes back to 0 at midnight, so the hour is below 24 without a modulo.
  hour = static_cast<uint8_t>(centiseconds / 360000);
  minute = static_cast<uint8_t>(centiseconds / 6000 % 60);
  second = static_cast<uint8_t>(centiseconds / 100 % 60);
  hundredths = static_cast<uint8_t>(centiseconds % 100);
}
