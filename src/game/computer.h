#pragma once
#include <cstdint>

constexpr uint8_t SearchDepth = 2;
constexpr int32_t CaptureBonus = 600;

int32_t searchScore(uint8_t depth);
// One move for SecondSide.
void computerMove();
