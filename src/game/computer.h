#pragma once
#include <cstdint>

constexpr uint8_t SearchDepth = 2;
constexpr int32_t CaptureBonus = 600;
// Below every score a candidate can reach: the most negative 32-bit value plus one.
constexpr int32_t NoScoreYet = -2147483647;

// The sum, over every placement open to either side and the same sum one level deeper, of the
// placements' weights. Works on the board in place and leaves it as it found it.
int32_t searchScore(uint8_t depth);
// The point SecondSide plays: every point open to it scored, the best taken. Asks nothing of
// the PC; leaves sideToMove at SecondSide.
uint8_t computerChoice();
// One move for SecondSide.
void computerMove();
