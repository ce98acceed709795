#pragma once
// The shell's program-wide state.
#include <array>
#include <cstdint>

constexpr uint16_t TextScreenBytes = 4000;  // 80 x 25 cells of character and attribute

struct ShellState {
  char boardPictureDigit = 0;  // '1': the board is always picture 1
  char languageKey = 0;        // the closing message: 'N' Dutch, 'E' English
  // The user's text screen as it was at start-up (the font lies in the data segment, where
  // the BIOS can reach it: see text_screen.h).
  std::array<uint8_t, TextScreenBytes> savedScreen{};
  uint8_t savedCursorX = 0;  // 1-based column
  uint8_t savedCursorY = 0;  // 1-based row
  uint8_t savedAttribute = 0;
};

extern ShellState shell;

void resetShellState();
// The whole program back to its start: every variable zero, the row table filled.
void resetProgramState();
