#pragma once
// The shell's program-wide state.
#include <cstdint>

struct ShellState {
  char boardPictureDigit = 0;  // '1': the board is always picture 1
  char languageKey = 0;        // the closing message: 'N' Dutch, 'E' English
};

extern ShellState shell;

void resetShellState();
// The whole program back to its start: every variable zero, the row table filled.
void resetProgramState();
