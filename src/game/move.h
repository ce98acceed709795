#pragma once
#include <array>
#include <cstdint>

// Palette entries whose red shows whose turn it is; green and blue are the board picture's.
constexpr uint8_t turnLampSecond = 250;
constexpr uint8_t turnLampFirst = 251;
constexpr uint8_t LampOn = 63;  // the DAC's full six-bit red

// Stamp codes of the stone's 7 x 7 cells.
constexpr uint8_t StampBorder = 0;    // speckled with palette indices 0 to 2
constexpr uint8_t StampCentre = 1;    // side - 1 or side
constexpr uint8_t StampInner = 2;     // side - 2 or side - 1
constexpr uint8_t StampRing = 3;      // side - 3 or side - 2
constexpr uint8_t StampCorner = 9;    // left as the picture has it
constexpr uint8_t StampVisited = 10;  // a cell already drawn in this animation

constexpr uint8_t StoneSize = 7;
constexpr uint8_t StoneCells = StoneSize * StoneSize;
constexpr uint16_t StoneCellDelayMs = 5;

// Byte k lies at x offset k div 7 - 3 and y offset k mod 7 - 3 from the point.
extern const std::array<uint8_t, StoneCells> stoneStamp;

// Gives point to side with its sound and stone animation, passes the turn, redraws the scores.
// Refused without a trace when side owns the point already or the point took the last move.
void makeMove(uint8_t point, uint8_t side);
