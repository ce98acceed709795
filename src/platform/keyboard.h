#pragma once
// The BIOS keyboard buffer: a key is waiting; read one code. A function, arrow or other
// extended key reads as 0 first and then its scan code.
#include <cstdint>

bool keyPressed();
// Waits for a key when none is waiting.
uint8_t readKey();
