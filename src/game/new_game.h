#pragma once
// The screens that frame a game: the fresh board, and the result panel revealed at game over.
#include <cstdint>

// The result picture holds three panels side by side along its top, from column 1 and row 1.
constexpr uint8_t PanelWidth = 89;
constexpr uint8_t PanelHeight = 53;
constexpr uint8_t PanelPitch = 90;
// A panel cell of this value is never drawn: the board shows through it.
constexpr uint8_t TransparentColour = 255;
// Written over each cell of the picture once it is shown; the panels are drawn without it.
constexpr uint8_t VisitedMarker = 254;
// Panel cell (col, row) goes to screen pixel (220 + col, 10 + row): columns 221..309, rows 11..63.
constexpr uint16_t PanelScreenLeft = 220;
constexpr uint16_t PanelScreenTop = 10;

// Which panel the scores call for.
constexpr uint8_t DrawPanel = 0;
constexpr uint8_t FirstSideAheadPanel = 1;
constexpr uint8_t SecondSideAheadPanel = 2;

// A fresh board; the game state back to the first move.
void newGame();
// The game-over screen: one of the three result panels revealed over the final board.
void showResult();
void revealResultPanel(uint8_t panel);
