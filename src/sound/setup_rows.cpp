#include "sound/setup_rows.h"

namespace {
// Halved x 121 to 176, and six lines a row from y 73.
constexpr uint16_t RowsLeft = 121;
constexpr uint16_t RowsRight = 176;
constexpr uint16_t RowsTop = 73;
constexpr uint16_t RowHeight = 6;
constexpr uint8_t RowCount = 8;

constexpr uint16_t SaveLeft = 169;
constexpr uint16_t SaveRight = 207;
constexpr uint16_t SaveTop = 118;
constexpr uint16_t SaveBottom = 147;

// Row 1 is the card's own line above the ports: its mark shows that a card is chosen.
constexpr uint8_t CardRow = 1;
constexpr uint8_t Port220Row = 3;
}  // namespace

std::optional<uint8_t> setupRowAt(uint16_t x, uint16_t y) {
  if (x < RowsLeft || x > RowsRight) return std::nullopt;
  if (y < RowsTop || y >= RowsTop + RowCount * RowHeight) return std::nullopt;
  return static_cast<uint8_t>((y - RowsTop) / RowHeight);
}

bool onSaveButton(uint16_t x, uint16_t y) {
  return x >= SaveLeft && x <= SaveRight && y >= SaveTop && y <= SaveBottom;
}

uint8_t lightSetupRow(Palette& palette, uint8_t row) {
  for (int entry = FirstRowMark; entry <= LastRowMark; ++entry)
    palette[entry] = RowDark;
  if (row == CardRow) row = Port220Row;
  if (row != 0) palette[FirstRowMark + CardRow] = RowLit;
  palette[FirstRowMark + row] = RowLit;
  return row;
}

uint8_t portIndexOfRow(uint8_t row) {
  return row == 0 ? 0 : static_cast<uint8_t>(row - 1);
}
