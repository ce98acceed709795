#pragma once
#include <cstdint>

constexpr uint32_t BackBufferBytes = 64000;   // one 320 x 200 picture
constexpr uint32_t SoundBufferBytes = 65535;  // the largest block one DMA transfer can play
constexpr uint32_t MinFreeMemory = 129535;    // backBuffer and soundBuffer together

// The program: start-up, the screens, the main loop, the exit. Ends through exitProgram.
void zarnProgram();
// Its start-up, up to the title: the memory test, both buffers, the user's screen saved, mode
// 13h, the mouse, the sound setup (which may end the program) and the card at its port.
void startUp();
// Until a button is down or a key (both codes of an extended key) has been read.
void waitForClickOrKey();
// The main loop: games one after the other until Esc, both buttons or the quit area.
void playGames();
