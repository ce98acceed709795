#pragma once
// The six sound effects, synthesised: unsigned 8-bit mono samples at the rate of time
// constant 166.
#include <cstdint>
#include <vector>

std::vector<uint8_t> gameOverFanfare();  // effect 1
std::vector<uint8_t> placedStone();      // effect 2
std::vector<uint8_t> modeToggle();       // effect 3
std::vector<uint8_t> screenChange();     // effect 4
std::vector<uint8_t> capture();          // effect 5
std::vector<uint8_t> titleTune();        // effect 6
