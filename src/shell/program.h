#pragma once
#include <cstdint>

constexpr uint32_t BackBufferBytes = 64000;   // one 320 x 200 picture
constexpr uint32_t SoundBufferBytes = 65535;  // the largest block one DMA transfer can play
constexpr uint32_t MinFreeMemory = 129535;    // backBuffer and soundBuffer together

// The program: start-up, the screens, the main loop, the exit. Ends through exitProgram.
void zarnProgram();
// Until a button is down or a key (both codes of an extended key) has been read.
void waitForClickOrKey();
// The main loop: games one after the other until Esc, both buttons or the quit area.
void playGames();
