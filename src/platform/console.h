#pragma once
// The text console of colour text mode 3: output at the cursor in the current attribute,
// wrap after column 80, scroll up from row 25. Columns and rows count from 1.
#include <cstdint>
#include <string_view>

// Switches the display to text mode 3; the console window becomes the whole screen again.
void consoleTextMode();
void gotoXY(uint8_t column, uint8_t row);
uint8_t whereX();
uint8_t whereY();
void textColor(uint8_t foreground);
// Keeps the low three bits (15 gives 7), as the console does.
void textBackground(uint8_t background);
uint8_t textAttribute();
void setTextAttribute(uint8_t attribute);
void consoleWrite(std::string_view text);
void consoleWriteLine(std::string_view text);
