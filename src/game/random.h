#pragma once
// The program's one pseudo-random generator.
#include <cstdint>

// Seeds the generator from the time of day.
void seedRandomFromClock();
// 0 to n - 1, each equally likely.
uint16_t randomBelow(uint16_t n);
