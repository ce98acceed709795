#pragma once
// What a program left on the 80 x 25 text screen, as UTF-8 lines for a terminal: the way a
// user who started the game from a prompt would have read its last words.
#include <cstdint>
#include <string>

// cells: 4,000 bytes, character then attribute, as at B800:0000. Trailing blanks of each line
// and blank lines at the end are left out.
std::string textScreenReport(const uint8_t* cells);
