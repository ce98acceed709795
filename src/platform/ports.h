#pragma once
// I/O ports of the PC, reached one access at a time as the program's assembler helpers did.
#include <cstdint>

uint8_t portIn(uint16_t port);
void portOut(uint16_t port, uint8_t value);
// A 16-bit write to an index/data pair (3C4h, 3CEh): the low byte is the index, the high byte the
// value.
void portOutWord(uint16_t port, uint16_t value);

// CLI and STI.
void disableInterrupts();
void enableInterrupts();
