#pragma once
#include <cstdint>

// Gives point to side with its sound and stone animation, passes the turn, redraws the scores.
void makeMove(uint8_t point, uint8_t side);
