#pragma once
#include <cstdint>

// Waits the given number of milliseconds.
void delayMs(uint16_t milliseconds);
