#pragma once
// Where things lie in the PC's first megabyte.
#include <cstdint>

namespace memory_map {
constexpr uint32_t Size = 0x100000;
constexpr uint32_t BiosDataArea = 0x00400;
// The program image's data segment: 64 KiB at segment 0060h.
constexpr uint16_t DataSegment = 0x0060;
constexpr uint32_t DataSegmentSize = 0x10000;
// The DOS arena follows the data segment. Its first paragraph lies 64,000 bytes below a
// 64 KiB page, so the game's picture buffer (its first block) ends exactly on the page and
// the sample buffer after it starts a page of its own: no DMA block ever crosses a page.
constexpr uint32_t ArenaStart = 0x10600;
constexpr uint32_t ArenaEnd = 0xA0000;
constexpr uint32_t VideoStart = 0xA0000;
constexpr uint32_t VideoEnd = 0xC0000;
constexpr uint32_t RomStart = 0xC0000;

// BIOS data area fields (linear addresses): the keyboard buffer, the text cursors, the timer.
constexpr uint32_t KeyboardHead = 0x41A;
constexpr uint32_t KeyboardTail = 0x41C;
constexpr uint32_t KeyboardBuffer = 0x41E;
constexpr uint32_t KeyboardBufferEnd = 0x43E;
constexpr uint32_t CursorPositions = 0x450;  // eight pages: column then row, 0-based
constexpr uint32_t TickCounter = 0x46C;
constexpr uint32_t MidnightFlag = 0x470;
}  // namespace memory_map
