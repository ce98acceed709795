#pragma once
// The two scores in the top-left corner of the board screen, in a 3 x 5 pixel font.
#include <array>
#include <cstdint>

constexpr uint8_t ScoreColour = 4;  // palette index of a set pixel; a clear one gets 0

// Entry font row x 10 + digit: three characters, 'x' a set pixel, a blank a clear one.
extern const std::array<const char*, 50> digitFont;

// Counts both scores from the board, keeps them in the game state and draws them.
void showScores();
// Draws a digit at columns x + 1 to x + 3 and rows y to y + 4, repainting the whole cell.
void drawDigit(uint16_t x, uint16_t y, uint8_t digit, uint8_t colour);
