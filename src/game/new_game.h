#pragma once
#include <cstdint>

// A fresh board; the game state back to the first move.
void newGame();
// The game-over screen: one of the three result panels revealed over the final board.
void showResult();
void revealResultPanel(uint8_t panel);
