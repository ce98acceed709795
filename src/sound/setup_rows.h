#pragma once
// The setup screen's layout: eight option rows, each with a mark in a palette entry of its own,
// and the save button.
#include <cstdint>
#include <optional>

#include "graphics/graphics_state.h"

// Row r's mark is painted in colour 240 + r.
constexpr uint8_t FirstRowMark = 240;
constexpr uint8_t LastRowMark = 247;
constexpr PaletteEntry RowLit{46, 46, 46};
constexpr PaletteEntry RowDark{0, 0, 0};

// The row under a click at halved x and y, if any.
std::optional<uint8_t> setupRowAt(uint16_t x, uint16_t y);
bool onSaveButton(uint16_t x, uint16_t y);
// Darkens every mark and lights the chosen row's, with the card mark of row 1 beside any port
// row. Row 1 itself stands for port 220h and lights as row 3 does. Gives the row lit.
uint8_t lightSetupRow(Palette& palette, uint8_t row);
// The port index a row stands for: 0 no sound, rows 2 to 7 the ports 210h to 260h.
uint8_t portIndexOfRow(uint8_t row);
