/*
 * Checks two ways of turning an 80 by 25 text screen, 4000 bytes of character and attribute pairs,
 * into UTF-8. The report drops blank rows above and below the text and blanks at line ends, while
 * the full text keeps all 80 columns of its 25 rows. Tests fill a cell array through put and
 * compare whole strings.
 */
#include "host/common/text_screen_text.h"

#include <gtest/gtest.h>

#include <array>
#include <string_view>

namespace {

// Writes characters only, at even offsets, leaving attributes alone. Nothing checks bounds: row
// 24, column 79 is byte 3998, the last cell, so longer text there would overrun the array.
void put(std::array<uint8_t, 4000>& cells, int row, int column, std::string_view text) {
  for (char c : text) {
    cells[static_cast<size_t>(row * 80 + column) * 2] = static_cast<uint8_t>(c);
    ++column;
  }
}

TEST(TextScreenReport, GivesTheLinesInUtf8WithoutTrailingBlanks) {
  std::array<uint8_t, 4000> cells{};
  for (size_t i = 0; i < cells.size(); i += 2) {
    cells[i] = ' ';
    cells[i + 1] = 0x07;
  }
  put(cells, 1, 0, "Unable to find zarn.pc5");
  put(cells, 3, 2, "\xB3 \x82t\xE1");  // code page 437: a line, e acute, t, sharp s
  put(cells, 24, 79, "x");
  // Row 0 is blank and gives no line; the 20 newlines are the empty rows 4 to 23.
  EXPECT_EQ(textScreenReport(cells.data()), "Unable to find zarn.pc5\n\n  \u2502 \u00e9t\u00df\n" +
                                                std::string(20, '\n') + std::string(79, ' ') +
                                                "x\n");
  put(cells, 24, 79, " ");
  EXPECT_EQ(textScreenReport(cells.data()), "Unable to find zarn.pc5\n\n  \u2502 \u00e9t\u00df\n");
}

TEST(TextScreenReport, CellsOfZeroAtALinesEndAreBlanksToo) {
  // A screen that was never written holds zeros; the line under a message starts at once.
  std::array<uint8_t, 4000> cells{};
  put(cells, 0, 0, "Mouse not found");
  // The message fills columns 0 to 14, so this line ends in a space followed by zeros.
  put(cells, 0, 15, " ");
  put(cells, 1, 0, "C:\\>");
  EXPECT_EQ(textScreenReport(cells.data()), "Mouse not found\nC:\\>\n");
}

TEST(TextScreenText, GivesEveryCellOfEveryRow) {
  std::array<uint8_t, 4000> cells{};
  for (size_t i = 0; i < cells.size(); i += 2)
    cells[i] = ' ';
  put(cells, 0, 78, "\xC9\xCD");  // a double frame's corner and bar
  put(cells, 24, 0, "x");
  std::string text = textScreenUtf8(cells.data());
  std::string expected = std::string(78, ' ') + "\u2554\u2550\n";
  for (int row = 1; row < 24; ++row)
    expected += std::string(80, ' ') + "\n";
  expected += "x" + std::string(79, ' ') + "\n";
  EXPECT_EQ(text, expected);
}

}  // namespace
