#pragma once
// The 80 x 25 text screen (character and attribute bytes, as at B800:0000) as UTF-8 text, the
// characters read in code page 437.
#include <cstdint>
#include <string>

constexpr int TextScreenColumns = 80;
constexpr int TextScreenRows = 25;

// Every cell: 25 lines of 80 characters, each ended by a line feed.
std::string textScreenUtf8(const uint8_t* cells);
// What a person would copy off the screen: blanks at the ends of the lines and blank lines at
// the end left out, nothing at all for an empty screen.
std::string textScreenReport(const uint8_t* cells);
