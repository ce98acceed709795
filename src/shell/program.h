#pragma once
#include <cstdint>

constexpr uint32_t MinFreeMemory = 129535;  // backBuffer and soundBuffer together

// The program: start-up, the screens, the main loop, the exit. Ends through exitProgram.
void zarnProgram();
// Until a button is down or a key (both codes of an extended key) has been read.
void waitForClickOrKey();
